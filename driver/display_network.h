#ifndef TOVREL_DRIVER_DISPLAY_NETWORK_H_
#define TOVREL_DRIVER_DISPLAY_NETWORK_H_

#include <string_view>

#include "driver/page_template.h"
#include "system/status.h"

namespace tovrel {

// Converts the list file at `listPath` into the page at `pagePath`, both UTF-8 text as the
// user gave them. The page is written to a new file beside it and moved over the old page
// only when complete, so a failure leaves the list file and any earlier page as they were.
Status displayNetwork(std::string_view listPath, std::string_view pagePath,
                      const PageSettings& settings);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_DISPLAY_NETWORK_H_
