#ifndef TOVREL_DRIVER_PAGE_TEMPLATE_H_
#define TOVREL_DRIVER_PAGE_TEMPLATE_H_

#include <string_view>

#include "page/page_stream.h"

namespace tovrel {

// The second edition has buttons for the hierarchical layouts; the first has none and gives
// the whole window to the network.
enum class Edition { kFirst = 1, kSecond = 2 };

struct PageSettings {
  Edition edition = Edition::kSecond;
  std::string_view assetBase;  // scheme and host of the asset server, no trailing "/"
};

// The fixed page around the graph section: the head ends inside the page's draw() function,
// where the graph section goes, and the tail completes the page.
void writePageHead(PageStream& page, const PageSettings& settings);
void writePageTail(PageStream& page, const PageSettings& settings);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_PAGE_TEMPLATE_H_
