#ifndef TOVREL_SERVE_LIVE_FEED_LIVE_PAGE_LIST_H_
#define TOVREL_SERVE_LIVE_FEED_LIVE_PAGE_LIST_H_

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "serve/live/feed/live_feed.h"

namespace tovrel {

// One list file's live page, /live/<token>/<name>. Its names are set before it is listed.
struct LivePage {
  std::string name;              // "family.htm"
  std::string listPath;          // UTF-8, as given on the command line
  std::filesystem::path folder;  // the list file's, links resolved: its pictures and pages;
                                 // empty when it cannot be resolved
  LiveFeed feed;
};

// The live pages, which the watcher adds to while serving as the server's threads look them
// up. A page, once added, stays as long as the list.
class LivePageList {
 public:
  // A new live page of `listPath`, named after the list file and unlike those listed
  // ("family.lst": "family.htm", then "family-2.htm"), to be added once it has its first
  // version. Only one thread adds pages.
  std::unique_ptr<LivePage> newPage(const std::string& listPath) const;
  LivePage& add(std::unique_ptr<LivePage> page);

  // The pages as they are now, in the order added.
  std::vector<LivePage*> now() const;

  // The page named `name`; null when there is none.
  LivePage* find(std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<LivePage>> pages_;
};

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_FEED_LIVE_PAGE_LIST_H_
