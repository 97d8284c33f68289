#ifndef TOVREL_LISTFILE_LINE_WORDS_H_
#define TOVREL_LISTFILE_LINE_WORDS_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace tovrel {

// The words of one line: maximal runs of characters that are not white space. Only the
// first six are kept, as no entry has more fields; `count` counts them all.
struct LineWords {
  std::array<std::string_view, 6> word;
  size_t count = 0;
  std::string_view trimmed;  // the line without white space at either end
  bool hasQuote = false;     // some word holds a "'"
};

// Splits the line of valid UTF-8 `text` that starts at `pos` into words, and moves `pos`
// past the line's end (LF, CR LF or CR) or to the end of `text`.
LineWords nextLineWords(std::string_view text, size_t& pos);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_LINE_WORDS_H_
