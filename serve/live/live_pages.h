#ifndef TOVREL_SERVE_LIVE_LIVE_PAGES_H_
#define TOVREL_SERVE_LIVE_LIVE_PAGES_H_

// The live pages' watcher: a thread that looks at each list file (watch/ says when it is to
// be read), reads it (show/) and publishes it (publish.h, into feed/), and looks in the folders
// given for list files that appear while it serves.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/page_template.h"
#include "serve/live/feed/live_page_list.h"
#include "serve/live/watch/list_file_watch.h"
#include "system/folder_events.h"

namespace tovrel {

struct LiveTiming {
  // How often each list file is looked at while a change is on its way, and otherwise: the
  // system's notices of changes in the folders wake the watcher in between, where it has them.
  std::chrono::milliseconds poll{50};
  std::chrono::milliseconds idle{250};
  std::chrono::milliseconds rescan{500};  // how often the folders are looked at for new lists
  WatchTiming watch;
};

struct LiveSettings {
  PageSettings page;
  bool writePages = false;  // --write: tovrel2's page beside each list file on every change
  LiveTiming timing;
  std::vector<std::string> folders;  // as given: a list file that appears in one gets a page
};

struct LiveCallbacks {
  // Each line the watcher has to say: new findings, a list file lost, a page not written.
  std::function<void(std::string_view line)> logLine{};
  std::function<void(const LivePage& page)> announce{};  // a page added while serving
};

class LivePages {
 public:
  // Reads each list file of `pages` and publishes its first version, then watches them on a
  // thread of its own until it is destroyed. `pages` must outlive it.
  LivePages(LivePageList& pages, LiveSettings settings, LiveCallbacks callbacks);
  // Stops the thread, and tells each held poll "same".
  ~LivePages();

  LivePages(const LivePages&) = delete;
  LivePages& operator=(const LivePages&) = delete;

 private:
  struct Watched;  // one list file, as the watcher's thread keeps it

  void watch(std::stop_token stop);
  void lookForNewListFiles();
  void startWatching(LivePage& page);
  void step(Watched& watched, bool first);

  LivePageList& pages_;
  const LiveSettings settings_;
  const LiveCallbacks callbacks_;
  std::vector<std::unique_ptr<Watched>> watched_;  // the thread's alone, once it runs
  FolderWatch events_;                             // of the list files' folders
  std::jthread thread_;                            // last: started once the rest is made
};

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_LIVE_PAGES_H_
