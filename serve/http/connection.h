#ifndef TOVREL_SERVE_HTTP_CONNECTION_H_
#define TOVREL_SERVE_HTTP_CONNECTION_H_

// A connection of the server as its own files see it: the HTTP requests (http_server.cc) and
// the WebSockets that some of them become (web_socket.cc).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// clang-format off
#include "serve/http/beast.h"
#include <boost/beast/websocket.hpp>
// clang-format on
#include "serve/http/http_server.h"

namespace tovrel {

namespace websocket = boost::beast::websocket;

struct Connection {
  Connection(tcp::socket socket, Server& server) : stream(std::move(socket)), server(server) {}

  beast::tcp_stream stream;
  Server& server;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::empty_body>> parser;
  // Of the request being answered:
  http::verb method = http::verb::unknown;
  std::string target;
  std::string logged;  // the target as log lines show it, its secret hidden
  bool keepAlive = false;
  bool answered = false;
  std::shared_ptr<void> response;  // kept alive while it is written
  // Of a held request: what its client may still send, which is not read, and whom to tell
  // when it leaves.
  std::array<char, 512> ignored;
  std::function<void()> gone;
};

// Closes the WebSockets still open once the server's loops have ended (web_socket.cc).
void closeWebSockets(Server& server);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_CONNECTION_H_
