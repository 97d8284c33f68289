#ifndef TOVREL_DRIVER_DISPLAY_NETWORK_H_
#define TOVREL_DRIVER_DISPLAY_NETWORK_H_

#include <string_view>

#include "driver/page_template.h"
#include "system/huge_pages.h"
#include "system/status.h"

namespace tovrel {

// Converts the list file at `listPath` into the page at `pagePath`, both UTF-8 text as the
// user gave them. The page is written to a new file beside it and moved over the old page
// only when complete, so a failure leaves the list file and any earlier page as they were.
Status displayNetwork(std::string_view listPath, std::string_view pagePath,
                      const PageSettings& settings);

// Reads the list file at `listPath` whole, as displayNetwork does: one too large for the model
// to refer to (2 GiB and more) is refused with the converter's message.
Status readListText(std::string_view listPath, LargeVector<char>& text);

// Writes `page`, made in memory for the list file at `listPath` (by makePage), to `pagePath`
// by displayNetwork's rules: never over the list file, only over a file that this process
// may replace, and through a new file moved over the old page once complete.
Status writePage(std::string_view listPath, std::string_view pagePath, std::string_view page);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_DISPLAY_NETWORK_H_
