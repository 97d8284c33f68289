#ifndef TOVREL_SERVE_LIVE_ROUTES_LIVE_ROUTE_H_
#define TOVREL_SERVE_LIVE_ROUTES_LIVE_ROUTE_H_

// The addresses of the live pages, under /live/<token>/: the secret token of the run keeps
// them from other users of the machine, and from other sites' pages in the user's browser.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "serve/http/file_cache.h"
#include "serve/http/http_server.h"
#include "serve/live/feed/live_page_list.h"
#include "system/status.h"

namespace tovrel {

struct LiveRouteSettings {
  std::string token{};                  // the secret segment of every live address
  std::chrono::seconds hold{25};        // a held poll is told "same" after this
  size_t mostHeld = 256;                // held polls of all pages together; beyond, the oldest
                                        // is told "same"
  std::function<void()> firstServed{};  // called once, when a live page is first asked for
};

// A new secret for the live addresses: 128 random bits as 32 hex digits.
Status newLiveToken(std::string& token);

// The route of /live/<token>/:
//   /live/<token>                   a link to every live page, those added while serving too
//   /live/<token>/family.htm        the live page
//   /live/<token>/family.htm.events?since=N   held until there is a version after N, and
//                                   answered with its message (serve/live/feed/envelope.h),
//                                   or after `hold` with "same"; opened as a WebSocket, it is
//                                   sent each version as it comes, once the page has sent the
//                                   version it shows ("N"), and never "same"
//   /live/<token>/<any other path>  a file beside a list file that a page loads or its graph
//                                   names (its pictures and pages), from the folder of the
//                                   first that has it
// Without the token every address under /live/ is 404. `pages` and `cache` must outlive it.
Route liveRoute(LiveRouteSettings settings, LivePageList& pages, FileCache& cache);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_ROUTES_LIVE_ROUTE_H_
