#ifndef TOVREL_SERVE_HTTP_SERVER_H_
#define TOVREL_SERVE_HTTP_SERVER_H_

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "serve/beast.h"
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
};

struct ServerLimits {
  size_t headerBytes = 8 << 10;          // a larger request head gets 431
  std::chrono::seconds requestTime{10};  // for the next request head to arrive whole
  std::chrono::seconds writeTime{60};    // for a response to be taken by the client
};

struct Server {
  // Each thread runs a loop of its own, with the connections handed to it in turn, so that
  // no connection's work crosses threads. `io` runs on the thread that calls runServer and
  // also holds the listening sockets. The other loops outlive it: an accept still pending on
  // `io` when it ends holds a socket of one of them.
  std::vector<std::unique_ptr<asio::io_context>> moreLoops;
  asio::io_context io{1};
  size_t nextLoop = 0;
  std::vector<Route> routes;  // the first that matches answers
  ServerLimits limits;
  std::vector<tcp::acceptor> acceptors;
  std::function<void(std::string_view)> logLine;  // one line per failed request
  std::mutex logMutex;
  // On io's thread: for an acceptor that cannot take a connection now, a wait before it
  // tries again; told once until a connection is accepted.
  std::vector<std::unique_ptr<asio::steady_timer>> acceptRetries;
  bool acceptFailing = false;
};

// Listens on `endpoint` (port 0: one that is free). A port in use is a fault of the kind
// FaultKind::kAddressInUse.
Status listenOn(Server& server, const tcp::endpoint& endpoint);

// Serves on `threads` threads, one loop each, until stopServer.
void runServer(Server& server, unsigned threads);

// Stops accepting and ends the run; safe from any thread.
void stopServer(Server& server);

// "127.0.0.1:8213", "[::1]:8213".
std::string endpointText(const tcp::endpoint& endpoint);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_SERVER_H_
