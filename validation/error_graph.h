#ifndef TOVREL_VALIDATION_ERROR_GRAPH_H_
#define TOVREL_VALIDATION_ERROR_GRAPH_H_

#include <vector>

#include "page/page_stream.h"
#include "validation/validate.h"

namespace tovrel {

// Writes the error graph as the whole graph section: a hub node with one node per finding,
// each joined to the hub by an edge labelled with the finding's message.
void writeErrorGraph(PageStream& page, const std::vector<ErrorEntry>& errors);

}  // namespace tovrel

#endif  // TOVREL_VALIDATION_ERROR_GRAPH_H_
