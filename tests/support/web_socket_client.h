#ifndef TOVREL_TESTS_SUPPORT_WEB_SOCKET_CLIENT_H_
#define TOVREL_TESTS_SUPPORT_WEB_SOCKET_CLIENT_H_

// A WebSocket client of a server on this machine, as a browser's page would open one, whose
// every step waits 30 s at most.

#include <chrono>
#include <optional>
#include <string>

// clang-format off
#include "system/asio.h"
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
// clang-format on

namespace tovrel {

class WebSocketClient {
 public:
  // Opens ws://127.0.0.1:<port><target>, naming `host` as its Host and `origin` as its Origin
  // (none when empty). The status of the server's answer: 101 when the socket is open.
  unsigned open(unsigned short port, const std::string& target, const std::string& host,
                const std::string& origin) {
    namespace http = boost::beast::http;
    namespace websocket = boost::beast::websocket;
    boost::system::error_code error;
    socket_.next_layer().connect({asio::ip::make_address("127.0.0.1"), port}, error);
    if (error) return 0;
    socket_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& head) {
      if (!origin.empty()) head.set(http::field::origin, origin);
    }));
    websocket::response_type answer;
    socket_.async_handshake(answer, host, target, [&](boost::system::error_code e) { error = e; });
    if (!runFor()) return 0;
    return answer.result_int();
  }

  bool send(const std::string& text) {
    boost::system::error_code error;
    socket_.async_write(asio::buffer(text),
                        [&](boost::system::error_code e, size_t) { error = e; });
    return runFor() && !error;
  }

  // The next message; none when the socket closed or 30 s went by.
  std::optional<std::string> receive() {
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    socket_.async_read(buffer, [&](boost::system::error_code e, size_t) { error = e; });
    if (!runFor() || error) return std::nullopt;
    return boost::beast::buffers_to_string(buffer.data());
  }

  // Closes with a close frame, as a browser does when its tab goes.
  void close() {
    socket_.async_close(boost::beast::websocket::close_code::going_away,
                        [](boost::system::error_code) {});
    runFor();
  }

  // Drops the connection without a word, as a browser that is killed.
  void drop() {
    boost::system::error_code ignored;
    socket_.next_layer().close(ignored);
  }

 private:
  // Runs what was started until it ends; false, and the socket closed, after 30 s.
  bool runFor() {
    io_.restart();
    io_.run_for(std::chrono::seconds(30));
    if (io_.stopped()) return true;
    drop();
    io_.run();
    return false;
  }

  asio::io_context io_;
  boost::beast::websocket::stream<tcp::socket> socket_{io_};
};

}  // namespace tovrel

#endif  // TOVREL_TESTS_SUPPORT_WEB_SOCKET_CLIENT_H_
