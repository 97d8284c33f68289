#ifndef TOVREL_LISTFILE_NOTICE_H_
#define TOVREL_LISTFILE_NOTICE_H_

#include <string>

#include "page/page_stream.h"

namespace tovrel {

// A fault that stops the reading of a list file, shown in the page as a two-node graph: a
// circle with the title joined by a line labelled with the message to a box with the issue.
struct Notice {
  std::string title;
  std::string issue;
  std::string message;
};

// Writes the notice graph as the whole graph section.
void criticalError(PageStream& page, const Notice& notice);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_NOTICE_H_
