#ifndef TOVREL_LISTFILE_LINE_INDEX_H_
#define TOVREL_LISTFILE_LINE_INDEX_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace tovrel {

// The lines of a list file's text as the reader reads them: each ends at LF, CR LF or CR, or
// at the end of the text. Made only where a place is shown to the user, as a line number.
struct LineIndex {
  std::string_view text;
  std::vector<size_t> starts;  // where each line starts, the first at 0
};

LineIndex indexLines(std::string_view text);

// The number, from 1, of the line that holds the byte at `at`.
size_t lineNumberAt(const LineIndex& lines, size_t at);

// The text of line `number` (from 1) without its line end.
std::string_view lineText(const LineIndex& lines, size_t number);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_LINE_INDEX_H_
