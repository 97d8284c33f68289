#include "serve/live/live_pages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <span>
#include <system_error>

#include "driver/display_network.h"
#include "driver/page_path.h"
#include "listfile/utf8.h"
#include "serve/http/content_type.h"
#include "serve/http/index_page.h"
#include "serve/http/request_path.h"
#include "serve/http/routes.h"
#include "serve/http/web_socket.h"
#include "serve/live/arguments.h"
#include "serve/live/findings_report.h"
#include "serve/live/json_string.h"
#include "serve/live/live_render.h"
#include "system/files.h"
#include "system/long_names.h"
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

void answer(LiveFeed::Answers answers) {
  for (LiveWaiter& waiter : answers.waiters) respond(waiter.responder, eventReply(answers.event));
  for (const std::shared_ptr<WebSocket>& socket : answers.sockets) sendText(socket, answers.event);
}

// Prints the findings of a save when they are not those printed last: a list file without
// findings is told once it is mended, not when the server starts.
void printFindings(const LivePages& live, LivePage& page,
                   const std::vector<PlacedFinding>& findings) {
  std::vector<std::string> lines = consoleLines(page.listPath, findings);
  const bool quiet = page.watch.printed.empty() && findings.empty();
  if (lines == page.watch.printed) return;
  if (live.logLine && !quiet) {
    for (const std::string& line : lines) live.logLine(line);
  }
  page.watch.printed = std::move(lines);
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

// True while the watcher has more to do soon: a change to be read, or a file that a save
// could change without changing its stamp.
bool isBusy(const LivePage& page) {
  const LiveWatch& watch = page.watch;
  return watch.pending || mayChangeUnseen(watch.readStamp, watch.readAt);
}

void watch(LivePages& live) {
  Clock::time_point rescanned = Clock::now();
  bool busy = true;
  for (;;) {
    // Woken by the system's notice of a change in a folder, or by the stop.
    waitForFolders(*live.events, busy ? live.timing.poll : live.timing.idle);
    if (live.stop.waitFor(std::chrono::milliseconds(0))) return;
    const Clock::time_point now = Clock::now();
    if (now - rescanned >= live.timing.rescan) {
      lookForNewListFiles(live);
      rescanned = now;
    }
    busy = false;
    for (LivePage* page : live.pages.now()) {
      look(live, *page, now);
      answer(page->feed.takeDue(now, false));
      busy = busy || isBusy(*page);
    }
  }
}

std::unique_ptr<LivePage> newLivePage(const LivePages& live, const std::string& listPath) {
  auto page = std::make_unique<LivePage>();
  page->listPath = listPath;
  page->pagePath = pagePathFor(listPath);
  std::error_code error;
  const fs::path folder = fs::absolute(pathFromUtf8(listPath), error).parent_path();
  if (!resolvePath(FileName{folder, listPath, FileRole::kFolder}, page->folder).ok())
    page->folder.clear();
  const std::u8string stem = pathFromUtf8(listPath).stem().u8string();
  std::string base(stem.begin(), stem.end());
  if (base.empty()) base = "list";
  page->name = base + ".htm";
  const std::vector<LivePage*> pages = live.pages.now();
  for (int n = 2; std::any_of(pages.begin(), pages.end(),
                              [&](const LivePage* other) { return other->name == page->name; });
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
      const std::vector<LivePage*> pages = live.pages.now();
      if (std::any_of(pages.begin(), pages.end(),
                      [&](const LivePage* page) { return page->listPath == list; })) {
        continue;
      }
      std::unique_ptr<LivePage> page = newLivePage(live, list);
      startWatching(live, *page);
      if (live.announce) live.announce(*page);
      live.pages.add(std::move(page));
    }
  }
}

}  // namespace

void addLivePage(LivePages& live, const std::string& listPath) {
  live.pages.add(newLivePage(live, listPath));
}

void LivePageList::add(std::unique_ptr<LivePage> page) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_.push_back(std::move(page));
}

std::vector<LivePage*> LivePageList::now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<LivePage*> pages;
  for (const std::unique_ptr<LivePage>& page : pages_) pages.push_back(page.get());
  return pages;
}

std::shared_ptr<const std::string> LiveFeed::page() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return page_;
}

std::uint64_t LiveFeed::version() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return version_;
}

std::shared_ptr<const std::string> LiveFeed::eventAfter(std::uint64_t since,
                                                        Clock::time_point deadline,
                                                        Responder& responder) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (since != version_) return event_;
  waiters_.push_back({since, deadline, std::move(responder)});
  return nullptr;
}

LiveFeed::Answers LiveFeed::publish(bool drawn, std::string_view kind, const std::string& body,
                                    const std::function<std::string(std::uint64_t)>& pageFor) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (event_ && drawn_ == drawn &&
      std::string_view(*event_).substr(event_->find('\n') + 1) == body) {
    return {};
  }
  ++version_;
  Answers answers;
  answers.lostGraph = drawn_ && !drawn;
  drawn_ = drawn;
  page_ = std::make_shared<const std::string>(pageFor(version_));
  event_ = std::make_shared<const std::string>(std::to_string(version_).append(kind).append(body));
  answers.event = event_;
  answers.waiters.swap(waiters_);
  answers.sockets = followers_;
  return answers;
}

LiveFeed::Answers LiveFeed::takeDue(Clock::time_point now, bool all) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto late = std::stable_partition(waiters_.begin(), waiters_.end(),
                                    [&](const LiveWaiter& w) { return !all && w.deadline > now; });
  Answers due;
  std::move(late, waiters_.end(), std::back_inserter(due.waiters));
  waiters_.erase(late, waiters_.end());
  if (!due.waiters.empty()) due.event = sameEvent(version_);
  return due;
}

LiveFeed::Answers LiveFeed::makeRoom(size_t most) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answers oldest;
  if (waiters_.size() < most) return oldest;
  const auto end = waiters_.begin() + static_cast<std::ptrdiff_t>(waiters_.size() - most + 1);
  std::move(waiters_.begin(), end, std::back_inserter(oldest.waiters));
  waiters_.erase(waiters_.begin(), end);
  oldest.event = sameEvent(version_);
  return oldest;
}

void LiveFeed::drop(const Connection* connection) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(waiters_, [connection](const LiveWaiter& waiter) {
    return waiter.responder.connection.get() == connection;
  });
}

std::shared_ptr<const std::string> LiveFeed::follow(std::uint64_t since,
                                                    std::shared_ptr<WebSocket> socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(followers_.begin(), followers_.end(), socket) == followers_.end()) {
    followers_.push_back(std::move(socket));
  }
  return since != version_ ? event_ : nullptr;
}

void LiveFeed::unfollow(const WebSocket* socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(followers_, [socket](const auto& follower) { return follower.get() == socket; });
}

std::shared_ptr<const std::vector<std::string>> LiveFeed::named() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return named_;
}

void LiveFeed::setNamed(std::vector<std::string> named) {
  std::lock_guard<std::mutex> lock(mutex_);
  named_ = std::make_shared<const std::vector<std::string>>(std::move(named));
}

bool StopSignal::waitFor(std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, time, [this] { return asked_; });
}

void StopSignal::ask() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    asked_ = true;
  }
  changed_.notify_all();
}

void refreshLivePage(LivePages& live, LivePage& page) {
  publishLivePage(live, page, readListFile(live, page));
}

void publishLivePage(LivePages& live, LivePage& page, LiveRender render) {
  page.watch.clean = isClean(render);
  if (render.drawn && live.writePages) {
    const Status written = writePage(page.listPath, page.pagePath, render.page);
    if (!written.ok() && live.logLine) live.logLine(statusLine("tovrel-serve", written));
  }
  if (render.drawn) printFindings(live, page, render.findings);
  LiveState state{0, findingsJson(render.findings), std::move(render.legend), listNameJson(page)};
  if (render.drawn) page.feed.setNamed(std::move(render.named));
  const std::string body =
      render.drawn ? state.findings + "\n" + state.legend + "\n" + render.section : render.notice;
  LiveFeed::Answers answers = page.feed.publish(
      render.drawn, render.drawn ? " graph\n" : " missing\n", body, [&](std::uint64_t version) {
        state.version = version;
        return render.drawn ? withLiveScript(render.page, state) : placeholderPage();
      });
  const bool gone = answers.lostGraph;
  answer(std::move(answers));
  if (gone && live.logLine) live.logLine("tovrel-serve: " + render.notice);
}

void startLivePages(LivePages& live) {
  std::vector<fs::path> folders;
  for (const std::string& folder : live.folders) folders.push_back(pathFromUtf8(folder));
  for (const LivePage* page : live.pages.now()) {
    if (!page->folder.empty()) folders.push_back(page->folder);
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  live.events = watchFolders(folders);
  for (LivePage* page : live.pages.now()) startWatching(live, *page);
  live.watcher = std::thread([&live] { watch(live); });
}

void stopLivePages(LivePages& live) {
  live.stop.ask();
  if (live.events) wakeFolderWait(*live.events);
  if (live.watcher.joinable()) live.watcher.join();
  for (LivePage* page : live.pages.now()) answer(page->feed.takeDue(Clock::now(), true));
}

namespace {

// Beside a list file only what a page loads, and what its graph names.
bool mayServeBeside(LivePage& page, std::string_view name, const std::string& relative) {
  if (isPageMaterial(name)) return true;
  const std::shared_ptr<const std::vector<std::string>> named = page.feed.named();
  return named && std::binary_search(named->begin(), named->end(), relative);
}

// A file beside one of the list files, or 404.
void respondWithFileBeside(LivePages& live, FileCache& cache, const Request& request,
                           std::span<const std::string> asked, Responder responder) {
  for (LivePage* page : live.pages.now()) {
    // Checked as what they name: Windows' short names (GIT~1) in their long form.
    const std::vector<std::string> rest = longNames(page->folder, asked);
    std::string relative;
    for (const std::string& segment : rest) relative += (relative.empty() ? "" : "/") + segment;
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
void hold(LivePages& live, LiveFeed& feed, std::uint64_t since, Responder responder) {
  answer(feed.makeRoom(std::max<size_t>(1, live.timing.mostHeld / live.pages.now().size())));
  const Responder held = responder;
  if (auto event = feed.eventAfter(since, Clock::now() + live.timing.hold, responder)) {
    return respond(held, eventReply(std::move(event)));
  }
  holdOpen(held, [&feed, connection = held.connection.get()] { feed.drop(connection); });
}

// Sends the page each version over a WebSocket, from the one after the version it says it
// shows.
void follow(LiveFeed& feed, const Responder& responder) {
  acceptWebSocket(responder,
                  {[&feed](const std::shared_ptr<WebSocket>& socket, std::string_view text) {
                     std::uint64_t since = 0;
                     std::from_chars(text.data(), text.data() + text.size(), since);
                     if (auto event = feed.follow(since, socket))
                       sendText(socket, std::move(event));
                   },
                   [&feed](const WebSocket* socket) { feed.unfollow(socket); }});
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

namespace {

// /live/<token>: a link to every live page, those added while serving too.
Reply listReply(LivePages& live, Language language) {
  std::vector<std::string> names;
  for (const LivePage* page : live.pages.now()) names.push_back(page->name);
  return textReply(std::make_shared<const std::string>(
                       livePagesIndex("/live/" + live.token + "/", names, language)),
                   "text/html; charset=utf-8");
}

}  // namespace

Route liveRoute(LivePages& live, FileCache& cache) {
  Route route;
  route.prefix = {"live"};
  route.handler = [&live, &cache](const Request& request, Responder responder) {
    const auto rest = std::span<const std::string>(request.segments).subspan(request.prefixLength);
    if (rest.empty() || !isToken(rest[0], live.token)) {
      return respond(responder, statusReply(http::status::not_found));
    }
    if (rest.size() == 1) return respond(responder, listReply(live, request.language));
    std::string name = rest.back();
    const bool events = name.ends_with(".events");
    if (events) name.resize(name.size() - 7);
    const std::vector<LivePage*> pages = live.pages.now();
    auto found = std::find_if(pages.begin(), pages.end(),
                              [&](const LivePage* page) { return page->name == name; });
    if (rest.size() != 2 || found == pages.end()) {
      return respondWithFileBeside(live, cache, request, rest.subspan(1), std::move(responder));
    }
    if (live.firstServed) std::call_once(live.served, live.firstServed);
    LiveFeed& feed = (*found)->feed;
    if (!events) return respond(responder, textReply(feed.page(), "text/html; charset=utf-8"));
    if (request.webSocket) return follow(feed, responder);
    hold(live, feed, sinceOf(request.target), std::move(responder));
  };
  return route;
}

}  // namespace tovrel
