#include "serve/live/live_pages.h"

#include <algorithm>
#include <new>
#include <stop_token>
#include <utility>

#include "serve/live/publish.h"
#include "serve/live/show/live_render.h"
#include "serve/live/watch/arguments.h"
#include "system/change_stamp.h"
#include "system/files.h"
#include "system/process.h"
#include "system/status.h"

namespace tovrel {

using Clock = std::chrono::steady_clock;

namespace {

LookTime lookTime() { return {Clock::now(), stampClockNow()}; }

}  // namespace

// The list file of a live page as the watcher looks at it (see lookAt), and what it keeps of
// the page between saves.
struct LivePages::Watched {
  LivePage& page;
  const PageSettings& settings;
  ListFileWatch watch;
  LiveRender render;  // the last reading, until it is published
  Shown shown;

  ChangeStamp stamp() const { return changeStampOf(pathFromUtf8(page.listPath)); }

  std::optional<std::uint64_t> hash() const {
    std::uint64_t hash = 0;
    if (!hashListFile(page.listPath, hash).ok()) return std::nullopt;  // told by the reading
    return hash;
  }

  Reading read() {
    reading = true;
    render = renderListFile(page.listPath, settings);
    reading = false;
    if (!render.drawn) return {};
    return {render.textHash, render.findings.empty() && !render.empty};
  }

  bool reading = false;  // read() has begun and not ended
};

LivePages::LivePages(LivePageList& pages, LiveSettings settings, LiveCallbacks callbacks)
    : pages_(pages), settings_(std::move(settings)), callbacks_(std::move(callbacks)) {
  std::vector<std::filesystem::path> folders;
  for (const std::string& folder : settings_.folders) folders.push_back(pathFromUtf8(folder));
  for (const LivePage* page : pages_.now()) {
    if (!page->folder.empty()) folders.push_back(page->folder);
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  events_ = watchFolders(folders);
  for (LivePage* page : pages_.now()) startWatching(*page);
  thread_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

LivePages::~LivePages() {
  thread_.request_stop();
  thread_.join();
  for (LivePage* page : pages_.now()) send(page->feed.takeAll());
}

// Reads the list file and publishes the page's first version.
void LivePages::startWatching(LivePage& page) {
  watched_.push_back(std::make_unique<Watched>(
      Watched{page, settings_.page, ListFileWatch(settings_.timing.watch), {}, {}}));
  Watched& watched = *watched_.back();
  step(watched, true);
}

// Takes the watcher's next step with the list file (`first`: its first reading), and publishes
// what it brings. Out of memory, from the reading of a huge list file or the making of its
// page, ends this step alone: it is said on the page, over the last graph, until the list file
// changes.
void LivePages::step(Watched& watched, bool first) {
  const Publishing how{settings_.writePages, callbacks_.logLine};
  try {
    const bool due = first ? watched.watch.begin(watched.stamp(), lookTime()) == WatchStep::kRead &&
                                 watched.watch.wasRead(watched.read()) == WatchStep::kPublish
                           : lookAt(watched.watch, watched, lookTime());
    if (due) publish(watched.page, watched.shown, std::move(watched.render), how);
  } catch (const std::bad_alloc&) {
    watched.render = LiveRender();
    watched.render.notice =
        statusText(fault("cannot make the live page", watched.page.listPath, outOfMemoryReason()));
    if (std::exchange(watched.reading, false) && watched.watch.wasRead({}) != WatchStep::kPublish) {
      return;
    }
    publish(watched.page, watched.shown, std::move(watched.render), how);
  }
}

void LivePages::watch(std::stop_token stop) {
  const std::stop_callback wake(stop, [this] { wakeFolderWait(*events_); });
  Clock::time_point rescanned = Clock::now();
  bool busy = true;
  while (!stop.stop_requested()) {
    // Woken by the system's notice of a change in a folder, or by the stop.
    waitForFolders(*events_, busy ? settings_.timing.poll : settings_.timing.idle);
    if (stop.stop_requested()) return;
    if (Clock::now() - rescanned >= settings_.timing.rescan) {
      lookForNewListFiles();
      rescanned = Clock::now();
    }
    busy = false;
    for (const std::unique_ptr<Watched>& watched : watched_) {
      step(*watched, false);
      send(watched->page.feed.takeDue(Clock::now()));
      busy = busy || watched->watch.busy();
    }
  }
}

// Gives each list file that has appeared in a folder since the last look its live page.
void LivePages::lookForNewListFiles() {
  for (const std::string& folder : settings_.folders) {
    std::vector<std::string> lists;
    if (!listFilesIn(folder, lists).ok()) continue;  // gone for now: looked at again later
    for (const std::string& list : lists) {
      const std::vector<LivePage*> pages = pages_.now();
      if (std::any_of(pages.begin(), pages.end(),
                      [&](const LivePage* page) { return page->listPath == list; })) {
        continue;
      }
      std::unique_ptr<LivePage> made = pages_.newPage(list);
      LivePage& page = *made;
      startWatching(page);
      if (callbacks_.announce) callbacks_.announce(page);
      pages_.add(std::move(made));
    }
  }
}

}  // namespace tovrel
