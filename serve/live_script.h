#ifndef TOVREL_SERVE_LIVE_SCRIPT_H_
#define TOVREL_SERVE_LIVE_SCRIPT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrel {

// The script that tovrel-serve adds to a live page, whose list file was at `version`. It asks
// "<page address>.events?since=<version>" for the next change and redraws the page from the
// answer (see liveRoute in live_pages.h): in place, keeping the layout, zoom and position, when
// the new graph has the same nodes; by reloading the page otherwise. While the page shows
// findings (`findingsJson`, then those of each change), a panel lists them with their lines.
std::string liveScript(std::uint64_t version, std::string_view findingsJson);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SCRIPT_H_
