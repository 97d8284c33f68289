#ifndef TOVREL_LISTFILE_UTF8_H_
#define TOVREL_LISTFILE_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel {

// True when `text` is strict UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no stray continuation bytes, no truncated sequence. Noncharacters are valid.
bool isValidUtf8(std::string_view text);

// Where the first byte is that starts no valid sequence (a stray continuation byte, the lead
// byte of an overlong, surrogate, too large or truncated one); npos for valid UTF-8.
size_t firstInvalidUtf8(std::string_view text);

// The number of bytes of white space at the start of `text` (0 if it does not start with
// white space). `text` must be valid UTF-8. White space is U+0009..U+000D, U+001C..U+0020,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
size_t whiteSpaceLength(std::string_view text);

// The number of code points in valid UTF-8 text.
size_t countCodePoints(std::string_view text);

// Decodes the code point that starts at text[pos] and moves `pos` past it. `text` must be
// valid UTF-8.
char32_t decodeCodePoint(std::string_view text, size_t& pos);

// Appends the UTF-8 form of the code point `cp`.
void appendUtf8(char32_t cp, std::string& out);

// `text` with every invalid byte replaced by U+FFFD, for showing a path the system handed
// over in an unknown encoding.
std::string toValidUtf8(std::string_view text);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_UTF8_H_
