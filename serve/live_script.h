#ifndef TOVREL_SERVE_LIVE_SCRIPT_H_
#define TOVREL_SERVE_LIVE_SCRIPT_H_

#include <cstdint>
#include <string>

namespace tovrel {

// The script that tovrel-serve adds to a live page, whose list file was at `version`. It asks
// "<page address>.events?since=<version>" for the next change and redraws the page from the
// answer (see liveEvent in live_pages.h): in place, keeping the layout, zoom and position, when
// the new graph has the same nodes; by reloading the page otherwise.
std::string liveScript(std::uint64_t version);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SCRIPT_H_
