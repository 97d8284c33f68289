#ifndef TOVREL_SERVE_HTTP_HTTP_SERVER_H_
#define TOVREL_SERVE_HTTP_HTTP_SERVER_H_

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "serve/http/beast.h"
#include "system/catalogue.h"
#include "system/status.h"
#include "system/tree_file.h"

namespace tovrel {

// One request that reached a route: GET or HEAD, with a target that decodedSegments accepted.
struct Request {
  http::verb method = http::verb::get;
  std::string target;
  std::vector<std::string> segments;  // the whole path, decoded
  size_t prefixLength = 0;            // how many of them the route's prefix took
  std::string ifNoneMatch;
  Language language = Language::kEnglish;  // the one the browser asks for first
  bool webSocket = false;  // asks to become a WebSocket (acceptWebSocket, in web_socket.h)
  tcp::endpoint local;     // where the request reached this server
};

// An answer. Bodies are shared, not copied: the cache's bytes of a file, or an open file.
struct Reply {
  http::status status = http::status::ok;
  std::string contentType;
  std::string cacheControl = "no-cache";
  std::string etag;
  std::shared_ptr<const std::string> bytes;
  std::shared_ptr<TreeFile> file;  // read as it is sent, when there are no bytes
  std::uint64_t fileSize = 0;
  // May be loaded by pages of other origins, those opened from disk among them: the asset
  // tree alone. Everything else is for pages of this server's own origin.
  bool crossOrigin = false;
};

// The plain text reply for a status other than 200, "404 Not Found" and the like.
Reply statusReply(http::status status);

struct Connection;

// Where a handler's answer goes. A handler may answer at once or later, from any thread, but
// exactly once; until then the connection waits, with no time limit, which is how a handler
// keeps a response open.
struct Responder {
  std::shared_ptr<Connection> connection;
};
void respond(const Responder& responder, Reply reply);

// Keeps the request open for an answer that comes later, and calls `gone`, on the thread of
// the connection, when its client leaves first; the connection is then closed at once and
// the answer, if it still comes, goes nowhere. The answer of a held request closes the
// connection after it. Called by a handler, before it returns.
void holdOpen(const Responder& responder, std::function<void()> gone);

// A route takes the requests whose path starts with its prefix segments and, unless the
// prefix alone is the whole route (`exact`), goes on past it.
struct Route {
  std::vector<std::string> prefix;
  bool exact = false;
  std::function<void(const Request&, Responder)> handler;
  // The segment after the prefix is a secret, which log lines show as "<secret>".
  bool secretAfterPrefix = false;
};

struct ServerLimits {
  size_t headerBytes = 8 << 10;          // a larger request head gets 431
  std::chrono::seconds requestTime{10};  // for the next request head to arrive whole
  std::chrono::seconds writeTime{60};    // for a response to be taken by the client
  size_t webSockets = 256;               // open at once; beyond, an upgrade gets 503
};

struct WebSocket;

// The WebSockets open now: each takes its place when it is accepted and frees it as soon as
// it closes.
struct OpenWebSockets {
  std::mutex mutex;
  std::map<const WebSocket*, std::weak_ptr<WebSocket>> open;
};

// The server: its routes (the first that matches answers), its limits, where it listens and
// its loops. Each thread runs a loop of its own, with the connections handed to it in turn,
// so that no connection's work crosses threads.
class Server {
 public:
  // `logLine` gets one line per failed request, from any thread but one at a time.
  Server(std::vector<Route> routes, std::function<void(std::string_view)> logLine,
         ServerLimits limits = {});

  const std::vector<Route>& routes() const { return routes_; }
  const ServerLimits& limits() const { return limits_; }

  // Writes `line`, through printable(), to the log.
  void log(std::string_view line);

  // Where it listens, in the order listenOn was called.
  std::vector<tcp::endpoint> endpoints() const;

  // The loop of the thread that calls runServer, which also holds the listening sockets.
  asio::io_context& io() { return io_; }

  OpenWebSockets& webSockets() { return webSockets_; }

 private:
  friend Status listenOn(Server& server, const tcp::endpoint& endpoint);
  friend void runServer(Server& server, unsigned threads);

  void acceptNext(tcp::acceptor& acceptor);

  // The other loops outlive io_: an accept still pending on it when it ends holds a socket
  // of one of them.
  std::vector<std::unique_ptr<asio::io_context>> moreLoops_;
  asio::io_context io_{1};
  size_t nextLoop_ = 0;  // of io_'s thread, which accepts every connection
  const std::vector<Route> routes_;
  const ServerLimits limits_;
  std::vector<tcp::acceptor> acceptors_;
  std::mutex logMutex_;
  const std::function<void(std::string_view)> logLine_;
  bool acceptFailing_ = false;  // on io_'s thread: told once until a connection is accepted
  OpenWebSockets webSockets_;
};

// Listens on `endpoint` (port 0: one that is free). A port in use is a fault of the kind
// FaultKind::kAddressInUse.
Status listenOn(Server& server, const tcp::endpoint& endpoint);

// Serves on `threads` threads, one loop each, until stopServer, and then closes the
// WebSockets still open.
void runServer(Server& server, unsigned threads);

// Stops accepting and ends the run; safe from any thread.
void stopServer(Server& server);

// "127.0.0.1:8213", "[::1]:8213".
std::string endpointText(const tcp::endpoint& endpoint);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_HTTP_SERVER_H_
