#ifndef TOVREL_SERVE_LIVE_LIVE_SCRIPT_H_
#define TOVREL_SERVE_LIVE_LIVE_SCRIPT_H_

#include <cstdint>
#include <string>

#include "serve/live/legend.h"

namespace tovrel {

// What the script of a live page is given of the list file's state; each is JSON that may
// stand inside a <script>.
struct LiveState {
  std::uint64_t version = 0;
  std::string findings{R"({"total":0,"rows":[]})"};  // findingsJson
  std::string legend{kNoLegend};                     // legendJson
  std::string list{R"("")"};                         // the list file's name, "family.lst"
};

// The script that tovrel-serve adds to a live page (serve/live/script/). It asks
// "<page address>.events?since=<version>" for the next change and redraws the page from the
// answer (see liveRoute in live_pages.h) in place: what came is added to the network's data
// sets, what went is removed, what stayed keeps its position, and the zoom and position of
// the view are kept. While the page shows findings, a panel lists them with their lines. Its
// tools find a node, filter by the legend's classes and relations, and save the drawing as a
// PNG picture named after the list.
std::string liveScript(const LiveState& state);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_LIVE_SCRIPT_H_
