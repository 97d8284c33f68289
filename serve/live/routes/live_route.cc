#include "serve/live/routes/live_route.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "serve/http/content_type.h"
#include "serve/http/index_page.h"
#include "serve/http/request_path.h"
#include "serve/http/routes.h"
#include "serve/http/web_socket.h"
#include "system/long_names.h"
#include "system/random.h"

namespace tovrel {
namespace {

using Clock = std::chrono::steady_clock;

// What the route's handler holds, shared by its copies.
struct Live {
  LiveRouteSettings settings;
  LivePageList& pages;
  FileCache& cache;
  std::once_flag served{};
};

Reply htmlReply(std::shared_ptr<const std::string> bytes) {
  return liveReply(std::move(bytes), "text/html; charset=utf-8");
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

// Compares in a time that tells nothing of where a guess first differs.
bool isToken(std::string_view given, std::string_view token) {
  if (token.empty() || given.size() != token.size()) return false;
  unsigned char differs = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    differs |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return differs == 0;
}

// Beside a list file only what a page loads, and what its graph names.
bool mayServeBeside(const LivePage& page, std::string_view name, const std::string& relative) {
  if (isPageMaterial(name)) return true;
  const std::shared_ptr<const std::vector<std::string>> named = page.feed.current().named;
  return named && std::binary_search(named->begin(), named->end(), relative);
}

// A file beside one of the list files, or 404.
void respondWithFileBeside(Live& live, const Request& request, std::span<const std::string> asked,
                           Responder responder) {
  for (const LivePage* page : live.pages.now()) {
    if (page->folder.empty()) continue;
    // Checked as what they name: Windows' short names (GIT~1) in their long form.
    const std::vector<std::string> rest = longNames(page->folder, asked);
    std::string relative;
    for (const std::string& segment : rest) relative += (relative.empty() ? "" : "/") + segment;
    const std::optional<std::filesystem::path> path = fileUnder(page->folder, rest);
    if (!path || !mayServeBeside(*page, rest.back(), relative)) continue;
    std::optional<PublishedFile> file = openPublishedFile(live.cache, page->folder, *path);
    if (!file) continue;
    return respond(responder, publishedFileReply(std::move(*file), rest.back(), request));
  }
  respond(responder, statusReply(http::status::not_found));
}

// Holds the poll until the next version. A client that leaves takes its poll with it, and so
// many are held at most that the oldest is told "same" to make room.
void hold(Live& live, LiveFeed& feed, std::uint64_t since, Responder responder) {
  send(feed.makeRoom(std::max<size_t>(1, live.settings.mostHeld / live.pages.now().size())));
  const Responder held = responder;
  Answers now = feed.poll(since, Clock::now() + live.settings.hold, std::move(responder));
  if (!now.polls.empty()) return send(std::move(now));
  holdOpen(held, [&feed, connection = held.connection.get()] { feed.drop(connection); });
}

// Sends the page each version over a WebSocket, from the one after the version it says it
// shows.
void follow(LiveFeed& feed, const Responder& responder) {
  acceptWebSocket(responder,
                  {[&feed](const std::shared_ptr<WebSocket>& socket, std::string_view text) {
                     std::uint64_t since = 0;
                     std::from_chars(text.data(), text.data() + text.size(), since);
                     send(feed.follow(since, socket));
                   },
                   [&feed](const WebSocket* socket) { feed.unfollow(socket); }});
}

// /live/<token>: a link to every live page, those added while serving too.
Reply listReply(const Live& live, Language language) {
  std::vector<std::string> names;
  for (const LivePage* page : live.pages.now()) names.push_back(page->name);
  return htmlReply(std::make_shared<const std::string>(
      livePagesIndex("/live/" + live.settings.token + "/", names, language)));
}

void handle(Live& live, const Request& request, Responder responder) {
  const auto rest = std::span<const std::string>(request.segments).subspan(request.prefixLength);
  if (rest.empty() || !isToken(rest[0], live.settings.token)) {
    return respond(responder, statusReply(http::status::not_found));
  }
  if (rest.size() == 1) return respond(responder, listReply(live, request.language));
  std::string name = rest.back();
  const bool events = name.ends_with(".events");
  if (events) name.resize(name.size() - 7);
  LivePage* page = rest.size() == 2 ? live.pages.find(name) : nullptr;
  if (page == nullptr) return respondWithFileBeside(live, request, rest.subspan(1), responder);
  if (live.settings.firstServed) std::call_once(live.served, live.settings.firstServed);
  if (!events) {
    std::shared_ptr<const std::string> shown = page->feed.current().page;
    if (!shown) return respond(responder, statusReply(http::status::not_found));
    return respond(responder, htmlReply(std::move(shown)));
  }
  if (request.webSocket) return follow(page->feed, responder);
  hold(live, page->feed, sinceOf(request.target), std::move(responder));
}

}  // namespace

Status newLiveToken(std::string& token) {
  std::array<std::byte, 16> bytes;
  if (!fillRandom(bytes)) {
    return fault(
        "cannot make the secret part of the live pages' addresses: the system gives no random "
        "numbers");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  token.clear();
  for (std::byte byte : bytes) {
    token += kHex[std::to_integer<unsigned>(byte) >> 4];
    token += kHex[std::to_integer<unsigned>(byte) & 15];
  }
  return {};
}

Route liveRoute(LiveRouteSettings settings, LivePageList& pages, FileCache& cache) {
  const auto live = std::shared_ptr<Live>(new Live{std::move(settings), pages, cache});
  Route route;
  route.prefix = {"live"};
  route.handler = [live](const Request& request, Responder responder) {
    handle(*live, request, std::move(responder));
  };
  return route;
}

}  // namespace tovrel
