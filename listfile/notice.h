#ifndef TOVREL_LISTFILE_NOTICE_H_
#define TOVREL_LISTFILE_NOTICE_H_

#include <string>
#include <string_view>

#include "page/page_stream.h"

namespace tovrel {

// A fault that stops the reading of a list file, shown in the page as a two-node graph: a
// circle with the title joined by a line labelled with the message to a box with the issue.
struct Notice {
  std::string title;
  std::string issue;
  std::string message;
  // Where in the list file's text (after a byte-order mark) the fault is: the first invalid
  // byte, or the start of the header's line. Not shown in the page; the live preview does.
  size_t at = 0;
};

// The title of the notice of a file that is not UTF-8, whose `at` is a byte rather than a
// line.
inline constexpr std::string_view kEncodingErrorTitle = "Encoding Error!";

// Writes the notice graph as the whole graph section.
void criticalError(PageStream& page, const Notice& notice);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_NOTICE_H_
