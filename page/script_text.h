#ifndef TOVREL_PAGE_SCRIPT_TEXT_H_
#define TOVREL_PAGE_SCRIPT_TEXT_H_

#include <string>
#include <string_view>

namespace tovrel {

// Appends `value` so that it reads back as the same text inside a single-quoted JavaScript
// string that sits in an HTML script element: backslash, quote, control characters and the
// two JavaScript line separators are escaped, and so is a "<" that would start "</script",
// "<script" or "<!--". Every other character, non-ASCII text included, goes in unchanged.
void appendScriptString(std::string& out, std::string_view value);

// Appends `text` with & < > " replaced by their HTML character references, for user text
// inside a tooltip, which the viewer shows as HTML.
void appendHtmlEscaped(std::string& out, std::string_view text);

// False when `appendHtmlEscaped` would copy `text` unchanged.
bool needsHtmlEscaping(std::string_view text);

}  // namespace tovrel

#endif  // TOVREL_PAGE_SCRIPT_TEXT_H_
