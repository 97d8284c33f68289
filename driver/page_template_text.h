#ifndef TOVREL_DRIVER_PAGE_TEMPLATE_TEXT_H_
#define TOVREL_DRIVER_PAGE_TEMPLATE_TEXT_H_

#include <string_view>

namespace tovrel {

// The fixed text of the page before and after its graph section, for each edition: the files
// of driver/template/, byte for byte (byte-order mark, tabs and trailing blanks included),
// made into these constants at build time by cmake/embed_text.cmake. kAssetBaseMark stands
// where the asset server's address goes.
extern const std::string_view kFirstEditionHead;
extern const std::string_view kFirstEditionTail;
extern const std::string_view kSecondEditionHead;
extern const std::string_view kSecondEditionTail;

inline constexpr std::string_view kAssetBaseMark = "{{asset base}}";

}  // namespace tovrel

#endif  // TOVREL_DRIVER_PAGE_TEMPLATE_TEXT_H_
