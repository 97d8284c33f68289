#ifndef TOVREL_DRIVER_DISPLAY_NETWORK_H_
#define TOVREL_DRIVER_DISPLAY_NETWORK_H_

#include <optional>
#include <string>
#include <string_view>

#include "driver/page_template.h"

namespace tovrel {

// Why a conversion could not be done: "<what>: '<path>': <reason>" for the user.
struct Failure {
  std::string what;
  std::string path;
  std::string reason;
};

// Converts the list file at `listPath` into the page at `pagePath`, both UTF-8 text. The
// page is written to a new file beside it and moved over the old page only when complete,
// so a failure leaves the list file and any earlier page as they were.
std::optional<Failure> displayNetwork(std::string_view listPath, std::string_view pagePath,
                                      const PageSettings& settings);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_DISPLAY_NETWORK_H_
