#include "serve/live_pages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <span>
#include <system_error>

#include "driver/display_network.h"
#include "driver/page_path.h"
#include "listfile/utf8.h"
#include "serve/arguments.h"
#include "serve/content_type.h"
#include "serve/findings_report.h"
#include "serve/json_string.h"
#include "serve/live_render.h"
#include "serve/request_path.h"
#include "serve/routes.h"
#include "system/files.h"
#include "system/random.h"
#include "system/status.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

ChangeStamp stampOf(const LivePage& page) { return changeStampOf(pathFromUtf8(page.listPath)); }

Reply textReply(std::shared_ptr<const std::string> bytes, std::string contentType) {
  Reply reply;
  reply.contentType = std::move(contentType);
  reply.cacheControl = "no-store";
  reply.bytes = std::move(bytes);
  return reply;
}

Reply eventReply(std::shared_ptr<const std::string> event) {
  return textReply(std::move(event), "text/plain; charset=utf-8");
}

std::shared_ptr<const std::string> sameEvent(std::uint64_t version) {
  return std::make_shared<const std::string>(std::to_string(version) + " same\n");
}

// N of "?since=N" in a request target; 0 when there is none.
std::uint64_t sinceOf(std::string_view target) {
  const size_t at = target.find("?since=");
  if (at == std::string_view::npos) return 0;
  const std::string_view digits = target.substr(at + 7);
  std::uint64_t since = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), since);
  return since;
}

// Answers the waiters whose time is up; with `all`, every one.
void releaseWaiters(LivePage& page, Clock::time_point now, bool all) {
  std::vector<LiveWaiter> due;
  std::shared_ptr<const std::string> same;
  {
    std::lock_guard<std::mutex> lock(page.mutex);
    auto late =
        std::stable_partition(page.waiters.begin(), page.waiters.end(),
                              [&](const LiveWaiter& w) { return !all && w.deadline > now; });
    std::move(late, page.waiters.end(), std::back_inserter(due));
    page.waiters.erase(late, page.waiters.end());
    if (!due.empty()) same = sameEvent(page.version);
  }
  for (LiveWaiter& waiter : due) respond(waiter.responder, eventReply(same));
}

// Prints the findings of a save when they are not those printed last: a list file without
// findings is told once it is mended, not when the server starts.
void printFindings(const LivePages& live, LivePage& page,
                   const std::vector<PlacedFinding>& findings) {
  std::vector<std::string> lines = consoleLines(page.listPath, findings);
  const bool quiet = page.printed.empty() && findings.empty();
  if (lines == page.printed) return;
  if (live.logLine && !quiet) {
    for (const std::string& line : lines) live.logLine(line);
  }
  page.printed = std::move(lines);
}

// The list file's name, from which the page names what it saves ("family.lst": family.png).
std::string listNameJson(const LivePage& page) {
  const std::u8string name = pathFromUtf8(page.listPath).filename().u8string();
  std::string json;
  appendJsonString(
      toValidUtf8(std::string_view(reinterpret_cast<const char*>(name.data()), name.size())), json);
  return json;
}

// Reads the list file, noting what the watcher needs to tell a later save from none. The
// stamp comes first and the time is taken before reading, so that a save while it is read is
// seen at the next look.
LiveRender readListFile(const LivePages& live, LivePage& page) {
  LiveWatch& watch = page.watch;
  watch.readStamp = stampOf(page);
  watch.readAt = stampClockNow();
  LiveRender render = renderListFile(page.listPath, live.settings);
  watch.readHash = render.drawn ? render.textHash : 0;
  return render;
}

// True when a save the stamp does not show may have been made since the last reading: its
// content is compared.
bool changedUnseen(LivePage& page, const ChangeStamp& stamp) {
  LiveWatch& watch = page.watch;
  if (watch.pending || !(stamp == watch.readStamp) || !mayChangeUnseen(stamp, watch.readAt)) {
    return false;
  }
  const std::int64_t at = stampClockNow();
  if (hashOfListFile(page.listPath) != watch.readHash) return true;
  watch.readAt = at;  // the same text, read later: once that is late enough, it is settled
  return false;
}

bool isClean(const LiveRender& render) { return render.drawn && render.findings.empty(); }

// One look at a list file: a change is read once the file has been left alone for `quiet`,
// and one that brings findings to a clean page once it has been left alone for
// `findingsQuiet` more.
void look(LivePages& live, LivePage& page, Clock::time_point now) {
  LiveWatch& watch = page.watch;
  const ChangeStamp stamp = stampOf(page);
  if (!(stamp == watch.seen) || changedUnseen(page, stamp)) {
    watch.seen = stamp;
    watch.seenAt = now;
    watch.pending = true;
    watch.held = false;
    return;
  }
  const Clock::duration quiet = now - watch.seenAt;
  if (!watch.pending || quiet < live.timing.quiet) return;
  const bool mayWait = watch.clean && quiet < live.timing.quiet + live.timing.findingsQuiet;
  if (mayWait && watch.held) return;
  LiveRender render = readListFile(live, page);
  if (mayWait && !isClean(render)) {
    watch.held = true;  // read again when the time is up
    return;
  }
  watch.pending = false;
  publishLivePage(live, page, std::move(render));
}

void lookForNewListFiles(LivePages& live);

void watch(LivePages& live) {
  std::unique_lock<std::mutex> lock(live.stopMutex);
  Clock::time_point rescanned = Clock::now();
  while (!live.stopSignal.wait_for(lock, live.timing.poll, [&] { return live.stopping; })) {
    lock.unlock();
    const Clock::time_point now = Clock::now();
    if (now - rescanned >= live.timing.rescan) {
      lookForNewListFiles(live);
      rescanned = now;
    }
    for (const std::unique_ptr<LivePage>& page : live.pages) {
      look(live, *page, now);
      releaseWaiters(*page, now, false);
    }
    lock.lock();
  }
}

std::unique_ptr<LivePage> newLivePage(const LivePages& live, const std::string& listPath) {
  auto page = std::make_unique<LivePage>();
  page->listPath = listPath;
  page->pagePath = pagePathFor(listPath);
  std::error_code error;
  const fs::path folder = fs::absolute(pathFromUtf8(listPath), error).parent_path();
  if (!resolvePath(FileName{folder, listPath, "folder"}, page->folder).ok()) page->folder.clear();
  const std::u8string stem = pathFromUtf8(listPath).stem().u8string();
  std::string base(stem.begin(), stem.end());
  if (base.empty()) base = "list";
  page->name = base + ".htm";
  for (int n = 2; std::any_of(live.pages.begin(), live.pages.end(),
                              [&](const auto& other) { return other->name == page->name; });
       ++n) {
    page->name = base + "-" + std::to_string(n) + ".htm";
  }
  return page;
}

// Makes the first page of a list file, and notes where the watcher starts from.
void startWatching(LivePages& live, LivePage& page) {
  page.watch.seen = stampOf(page);
  page.watch.seenAt = Clock::now();
  refreshLivePage(live, page);
}

// Gives each list file that has appeared in a folder since the last look its live page.
void lookForNewListFiles(LivePages& live) {
  for (const std::string& folder : live.folders) {
    for (const std::string& list : listFilesIn(folder)) {
      if (std::any_of(live.pages.begin(), live.pages.end(),
                      [&](const auto& page) { return page->listPath == list; })) {
        continue;
      }
      std::unique_ptr<LivePage> page = newLivePage(live, list);
      startWatching(live, *page);
      if (live.announce) live.announce(*page);
      std::lock_guard<std::mutex> lock(live.pagesMutex);
      live.pages.push_back(std::move(page));
    }
  }
}

}  // namespace

void addLivePage(LivePages& live, const std::string& listPath) {
  std::unique_ptr<LivePage> page = newLivePage(live, listPath);
  std::lock_guard<std::mutex> lock(live.pagesMutex);
  live.pages.push_back(std::move(page));
}

std::vector<LivePage*> livePagesNow(LivePages& live) {
  std::lock_guard<std::mutex> lock(live.pagesMutex);
  std::vector<LivePage*> pages;
  for (const std::unique_ptr<LivePage>& page : live.pages) pages.push_back(page.get());
  return pages;
}

void refreshLivePage(LivePages& live, LivePage& page) {
  publishLivePage(live, page, readListFile(live, page));
}

void publishLivePage(LivePages& live, LivePage& page, LiveRender render) {
  page.watch.clean = isClean(render);
  if (render.drawn && live.writePages) {
    const Status written = displayNetwork(page.listPath, page.pagePath, live.settings);
    if (!written.ok() && live.logLine) live.logLine(statusLine("tovrel-serve", written));
  }
  if (render.drawn) printFindings(live, page, render.findings);
  LiveState state{0, findingsJson(render.findings), std::move(render.legend), listNameJson(page)};
  std::vector<LiveWaiter> waiters;
  std::shared_ptr<const std::string> event;
  bool gone = false;
  {
    std::lock_guard<std::mutex> lock(page.mutex);
    const std::string body =
        render.drawn ? state.findings + "\n" + state.legend + "\n" + render.section : render.notice;
    const std::string kind = render.drawn ? " graph\n" : " missing\n";
    // A save that changes nothing in the page (the same text again, a touch) is no change.
    if (page.event && page.drawn == render.drawn &&
        std::string_view(*page.event).substr(page.event->find('\n') + 1) == body) {
      return;
    }
    state.version = ++page.version;
    if (render.drawn) {
      page.named = std::make_shared<const std::vector<std::string>>(std::move(render.named));
    }
    gone = page.drawn && !render.drawn;
    page.drawn = render.drawn;
    page.page = std::make_shared<const std::string>(
        render.drawn ? withLiveScript(render.page, state) : placeholderPage());
    event = std::make_shared<const std::string>(std::to_string(page.version) + kind + body);
    page.event = event;
    waiters.swap(page.waiters);
  }
  for (LiveWaiter& waiter : waiters) respond(waiter.responder, eventReply(event));
  if (gone && live.logLine) live.logLine("tovrel-serve: " + render.notice);
}

void startLivePages(LivePages& live) {
  for (const std::unique_ptr<LivePage>& page : live.pages) startWatching(live, *page);
  live.watcher = std::thread([&live] { watch(live); });
}

void stopLivePages(LivePages& live) {
  {
    std::lock_guard<std::mutex> lock(live.stopMutex);
    live.stopping = true;
  }
  live.stopSignal.notify_all();
  if (live.watcher.joinable()) live.watcher.join();
  for (const std::unique_ptr<LivePage>& page : live.pages) {
    releaseWaiters(*page, Clock::now(), true);
  }
}

namespace {

// Beside a list file only what a page loads, and what its graph names.
bool mayServeBeside(LivePage& page, std::string_view name, const std::string& relative) {
  if (isPageMaterial(name)) return true;
  std::shared_ptr<const std::vector<std::string>> named;
  {
    std::lock_guard<std::mutex> lock(page.mutex);
    named = page.named;
  }
  return named && std::binary_search(named->begin(), named->end(), relative);
}

// A file beside one of the list files, or 404.
void respondWithFileBeside(LivePages& live, FileCache& cache, const Request& request,
                           std::span<const std::string> rest, Responder responder) {
  std::string relative;
  for (const std::string& segment : rest) relative += (relative.empty() ? "" : "/") + segment;
  for (LivePage* page : livePagesNow(live)) {
    const std::optional<std::filesystem::path> path = fileUnder(page->folder, rest);
    if (page->folder.empty() || !path || !mayServeBeside(*page, rest.back(), relative)) continue;
    std::optional<PublishedFile> file = openPublishedFile(cache, page->folder, *path);
    if (!file) continue;
    return respond(responder, publishedFileReply(std::move(*file), rest.back(), request));
  }
  respond(responder, statusReply(http::status::not_found));
}

// Holds the request until the next change. A client that leaves takes its waiter with it,
// and so many are held at most that the oldest is told "same" to make room.
void hold(LivePages& live, LivePage& page, std::unique_lock<std::mutex>& lock, std::uint64_t since,
          Responder responder) {
  const size_t most = std::max<size_t>(1, live.timing.mostHeld / livePagesNow(live).size());
  std::vector<LiveWaiter> oldest;
  if (page.waiters.size() >= most) {
    const auto end =
        page.waiters.begin() + static_cast<std::ptrdiff_t>(page.waiters.size() - most + 1);
    std::move(page.waiters.begin(), end, std::back_inserter(oldest));
    page.waiters.erase(page.waiters.begin(), end);
  }
  const Connection* held = responder.connection.get();
  holdOpen(responder, [&page, held] {
    std::lock_guard<std::mutex> lock(page.mutex);
    std::erase_if(page.waiters,
                  [held](const LiveWaiter& w) { return w.responder.connection.get() == held; });
  });
  page.waiters.push_back({since, Clock::now() + live.timing.hold, std::move(responder)});
  const std::shared_ptr<const std::string> same =
      oldest.empty() ? nullptr : sameEvent(page.version);
  lock.unlock();
  for (LiveWaiter& waiter : oldest) respond(waiter.responder, eventReply(same));
}

// Compares in a time that tells nothing of where a guess first differs.
bool isToken(std::string_view given, std::string_view token) {
  if (token.empty() || given.size() != token.size()) return false;
  unsigned char differs = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    differs |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return differs == 0;
}

}  // namespace

std::string newLiveToken() {
  std::array<std::byte, 16> bytes;
  if (!fillRandom(bytes)) return "";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (std::byte byte : bytes) {
    token += kHex[std::to_integer<unsigned>(byte) >> 4];
    token += kHex[std::to_integer<unsigned>(byte) & 15];
  }
  return token;
}

Route liveRoute(LivePages& live, FileCache& cache) {
  Route route;
  route.prefix = {"live"};
  route.handler = [&live, &cache](const Request& request, Responder responder) {
    const auto rest = std::span<const std::string>(request.segments).subspan(request.prefixLength);
    if (rest.size() < 2 || !isToken(rest[0], live.token)) {
      return respond(responder, statusReply(http::status::not_found));
    }
    std::string name = rest.back();
    const bool events = name.ends_with(".events");
    if (events) name.resize(name.size() - 7);
    const std::vector<LivePage*> pages = livePagesNow(live);
    auto found = std::find_if(pages.begin(), pages.end(),
                              [&](const LivePage* page) { return page->name == name; });
    if (rest.size() != 2 || found == pages.end()) {
      return respondWithFileBeside(live, cache, request, rest.subspan(1), std::move(responder));
    }
    if (live.firstServed) std::call_once(live.served, live.firstServed);
    LivePage& page = **found;
    std::unique_lock<std::mutex> lock(page.mutex);
    if (!events) {
      Reply reply = textReply(page.page, "text/html; charset=utf-8");
      lock.unlock();
      return respond(responder, std::move(reply));
    }
    const std::uint64_t since = sinceOf(request.target);
    if (since != page.version) {
      Reply reply = eventReply(page.event);
      lock.unlock();
      return respond(responder, std::move(reply));
    }
    hold(live, page, lock, since, std::move(responder));
  };
  return route;
}

}  // namespace tovrel
