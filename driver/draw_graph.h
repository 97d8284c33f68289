#ifndef TOVREL_DRIVER_DRAW_GRAPH_H_
#define TOVREL_DRIVER_DRAW_GRAPH_H_

#include <string_view>

#include "page/page_stream.h"

namespace tovrel {

// Writes the graph section for the list file whose whole content is `listText`: the notice
// graph when it cannot be read, the error graph when validation finds faults, and otherwise
// the node and edge statements. `listPath` is the path as the user gave it.
void drawGraph(std::string_view listText, std::string_view listPath, PageStream& page);

// The same for a page on its way to a file, faster for a large graph: the graph is checked
// on a thread of its own while its statements are written, since the checks pass for nearly
// every graph. Returns false when they fail: what went to `page` since the call is then void,
// and the caller writes the page anew with drawGraph.
bool drawGraphWhileChecking(std::string_view listText, std::string_view listPath, PageStream& page);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_DRAW_GRAPH_H_
