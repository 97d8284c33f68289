#ifndef TOVREL_PAGE_JSON_STRING_H_
#define TOVREL_PAGE_JSON_STRING_H_

#include <string>
#include <string_view>

namespace tovrel {

// Appends a JSON string of valid UTF-8 `text` that may stand inside a <script>: besides what
// JSON must escape, "<", ">" and "&" are escaped so that no "</script>" or "<!--" can end or
// change the script, and U+2028 and U+2029, which older script engines take for line ends.
void appendJsonString(std::string_view text, std::string& out);

}  // namespace tovrel

#endif  // TOVREL_PAGE_JSON_STRING_H_
