#ifndef TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_H_
#define TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_H_

#include <string>

#include "serve/live/feed/envelope.h"

namespace tovrel {

// The script that tovrel-serve adds to a live page (serve/live/script/), given the page's
// start as `tovrelLiveState`: the envelope of the version the page shows, without its graph
// (the page holds it) and with the list file's name. The script asks
// "<page address>.events?since=<version>" for the next change and redraws the page from the
// answer (see live_route.h) in place: what came is added to the network's data sets, what
// went is removed, what stayed keeps its position, and the zoom and position of the view are
// kept. While the page shows findings, a panel lists them with their lines. Its tools find a
// node, filter by the legend's classes and relations, and save the drawing as a PNG picture
// named after the list.
std::string liveScript(const Envelope& start);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_H_
