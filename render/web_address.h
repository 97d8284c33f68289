#ifndef TOVREL_RENDER_WEB_ADDRESS_H_
#define TOVREL_RENDER_WEB_ADDRESS_H_

#include <string_view>

namespace tovrel {

// False when a node's web address would run script, or open nothing a page may open, if
// the page went to it: when, read as the browser reads it, it begins with a scheme other
// than http, https, ftp, file, mailto and tel (in any ASCII letter case). "Read as the
// browser reads it" means with every %XX escape decoded once and every character from
// U+0000 to U+0020 removed, since the page decodes the address before opening it and the
// browser drops control characters and spaces. Relative addresses are safe.
bool isSafeToOpen(std::string_view address);

}  // namespace tovrel

#endif  // TOVREL_RENDER_WEB_ADDRESS_H_
