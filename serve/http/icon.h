#ifndef TOVREL_SERVE_HTTP_ICON_H_
#define TOVREL_SERVE_HTTP_ICON_H_

#include <string_view>

namespace tovrel {

// The icon of list files (windows/list-file.ico), which browsers ask of every page's server
// as /favicon.ico: made into a constant at build time.
extern const std::string_view kIcon;

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_ICON_H_
