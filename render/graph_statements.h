#ifndef TOVREL_RENDER_GRAPH_STATEMENTS_H_
#define TOVREL_RENDER_GRAPH_STATEMENTS_H_

#include <string>
#include <string_view>

#include "listfile/model.h"
#include "page/page_stream.h"

namespace tovrel {

// How the edges of one relation are labelled and drawn.
struct LinkInfo {
  std::string label;
  std::string title;  // HTML, user text escaped
  std::string_view arrow;
};

// The label and tooltip of a relation's edges, by its option code.
LinkInfo getLinkInfo(const GraphModel& model, const RelationEntry& relation);

// Writes one node statement per node and then one edge statement per link, in file order.
// Returns false, having stopped midway, at a node or link whose class or relation does not
// exist, which validation reports.
bool writeGraphStatements(PageStream& page, const GraphModel& model);

}  // namespace tovrel

#endif  // TOVREL_RENDER_GRAPH_STATEMENTS_H_
