#ifndef TOVREL_SERVE_LIVE_SHOW_LEGEND_H_
#define TOVREL_SERVE_LIVE_SHOW_LEGEND_H_

#include <string>
#include <string_view>

#include "listfile/model.h"

namespace tovrel {

// The legend of a graph drawn from a valid model, as JSON that may stand inside a <script>:
//   {"classes":[{"name":"Person","color":"red","shape":"box","count":2}],
//    "relations":[{"name":"bornIn","alias":"birthplace","arrow":"to","option":"1","count":1}],
//    "nodeClass":[0,0],"edgeRelation":[0]}
// Classes and relations by name, in file order, each with the look of its first entry, as the
// statements take it; `nodeClass` gives the class of each node statement, `edgeRelation` the
// relation of each edge statement, as indices into those lists.
std::string legendJson(const GraphModel& model);

// The legend of a page that draws no graph of the list file's: a notice or an error graph.
inline constexpr std::string_view kNoLegend =
    R"({"classes":[],"relations":[],"nodeClass":[],"edgeRelation":[]})";

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_LEGEND_H_
