#ifndef TOVREL_SERVE_LIVE_SHOW_LIVE_RENDER_H_
#define TOVREL_SERVE_LIVE_SHOW_LIVE_RENDER_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driver/page_template.h"
#include "serve/live/show/legend.h"
#include "serve/live/show/live_script.h"
#include "system/status.h"
#include "validation/placed_finding.h"

namespace tovrel {

// What a live page shows for its list file at one moment.
struct LiveRender {
  bool drawn = false;   // false: the list file could not be read, see `notice`
  std::string page;     // byte for byte the page tovrel2 writes for the text read
  std::string section;  // the graph section of `page`, between the template's head and tail
  std::string notice;   // "family.lst was removed or renamed", or why it cannot be read
  std::vector<PlacedFinding> findings;  // what the notice or error graph of `page` shows
  bool empty = false;                   // the list file holds nothing: an empty graph
  std::uint64_t textHash = 0;           // of the text read, as hashListFile gives it
  std::string legend{kNoLegend};        // legendJson of the graph that `page` draws
  std::vector<std::string> named;       // the files beside it that the graph names, sorted
};

// Reads the list file `listPath` (UTF-8, as the user gave it) by the converter's rules and
// makes its page in memory. A list file that cannot be read gives the notice that says so.
LiveRender renderListFile(const std::string& listPath, const PageSettings& settings);

// A hash of the list file's content, to tell whether it still holds the text last read.
Status hashListFile(const std::string& listPath, std::uint64_t& hash);

// The page with the live script inserted before its last "</body>", given `start`, the
// state of the list file that `page` shows (see liveScript). A page without a body gets the
// script at its end.
std::string withLiveScript(const std::string& page, const Envelope& start);

// The page shown while the list file cannot be read: only the script, which shows the
// notice of `start` and reloads once there is a graph.
std::string placeholderPage(const Envelope& start);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_LIVE_RENDER_H_
