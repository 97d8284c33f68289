#ifndef TOVREL_LISTFILE_READER_H_
#define TOVREL_LISTFILE_READER_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "listfile/model.h"
#include "listfile/notice.h"

namespace tovrel {

// The words of one line: maximal runs of characters that are not white space. Only the
// first six are kept, as no entry has more fields; `count` counts them all.
struct LineWords {
  std::array<std::string_view, 6> word;
  size_t count = 0;
  std::string_view trimmed;  // the line without white space at either end
};

LineWords splitLine(std::string_view line);

// The stored arrow value for the arrow keyword of a RELATION line.
std::string_view arrowFor(std::string_view keyword);

// Reads the whole text of a list file into `model`. A file that is not UTF-8, or a header
// that names no section, ends the reading: the notice to show instead of the graph comes
// back and `model` is to be discarded. `listPath` is the path shown in the encoding notice.
std::optional<Notice> readListFile(std::string_view text, std::string_view listPath,
                                   GraphModel& model);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_READER_H_
