#ifndef TOVREL_SERVE_LIVE_PUBLISH_H_
#define TOVREL_SERVE_LIVE_PUBLISH_H_

// Where a save goes once it has been read: tovrel2's page beside the list file (--write), the
// new findings on the console, and the next version of the live page, with the message that
// brings it to every tab.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "serve/live/feed/live_page_list.h"
#include "serve/live/show/live_render.h"

namespace tovrel {

// What the watcher keeps of a live page between saves: what the page shows, to tell a save
// that changes nothing in it, and the findings last printed on the console.
struct Shown {
  bool drawn = false;
  std::string findings, legend, section, notice;
  std::shared_ptr<const std::vector<std::string>> named;
  std::vector<std::string> printed;
};

struct Publishing {
  bool writePages = false;  // --write
  std::function<void(std::string_view line)> logLine;
};

// Publishes what was read of the page's list file as its next version, unless it changes
// nothing in the page (a touch, a save of the same text). Only the watcher's thread calls it,
// and the page is made before the feed takes it.
void publish(LivePage& page, Shown& shown, LiveRender render, const Publishing& how);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_PUBLISH_H_
