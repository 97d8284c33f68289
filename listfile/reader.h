#ifndef TOVREL_LISTFILE_READER_H_
#define TOVREL_LISTFILE_READER_H_

#include <optional>
#include <string>
#include <string_view>

#include "listfile/model.h"
#include "listfile/notice.h"

namespace tovrel {

// The stored arrow value for the arrow keyword of a RELATION line.
std::string_view arrowFor(std::string_view keyword);

// Reads the whole text of a list file into `model`, whose fields then point into `text`. A file
// that is not UTF-8, or a header that names no section, ends the reading: the notice to show
// instead of the graph comes back and `model` is to be discarded. `listPath` is the path shown in
// the encoding notice.
std::optional<Notice> readListFile(std::string_view text, std::string_view listPath,
                                   GraphModel& model);

// The same, reading the text in two parts at once: the lines from the first line start at or
// after `split` on a second thread. readListFile splits a large text at the header nearest
// its middle, so that the second part knows its section from its first line; tests split
// anywhere to see that the parts join up exactly.
std::optional<Notice> readListFileInParts(std::string_view text, std::string_view listPath,
                                          GraphModel& model, size_t split);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_READER_H_
