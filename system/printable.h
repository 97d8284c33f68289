#ifndef TOVREL_SYSTEM_PRINTABLE_H_
#define TOVREL_SYSTEM_PRINTABLE_H_

#include <string>
#include <string_view>

namespace tovrel {

// `text` as it may reach a terminal, a log or a message box: each control character (the
// code points U+0000 to U+001F, U+007F and U+0080 to U+009F) and each byte that is not part
// of a valid UTF-8 sequence becomes "?", so that no name can move the cursor, retitle the
// window or clear the screen; so does each bidirectional mark, embedding, override and
// isolate (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), so that no name can
// reorder what the rest of its line seems to say. Every other character, Hangul among them
// (its fillers too), stays as it is.
// Every line the programs print goes through here.
std::string printable(std::string_view text);

// Each line of `text` through printable(), the line ends kept: for a message box.
std::string printableLines(std::string_view text);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_PRINTABLE_H_
