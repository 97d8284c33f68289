/*
 * Upgrades an HTTP connection to a WebSocket and exchanges short text messages over it.
 * acceptWebSocket leads to upgrade, which checks the origin, takes a place among the server's open
 * sockets and starts the handshake; after that, reads and writes each keep themselves going
 * through their completion handlers. acceptWebSocket and sendText dispatch their work to the
 * stream's executor, while the table of open sockets is shared by connections and guarded by its
 * mutex. Errors lead to closeSocket, which frees the place and reports gone.
 */
#include "serve/http/web_socket.h"

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "serve/http/connection.h"

namespace tovrel {

// Kept alive by the handlers of its pending operations and by whoever holds a shared pointer; the
// server's table has only weak ones.
struct WebSocket {
  WebSocket(beast::tcp_stream stream, Server& server) : stream(std::move(stream)), server(server) {}

  websocket::stream<beast::tcp_stream> stream;
  Server& server;
  beast::flat_buffer buffer;
  WebSocketEvents events;
  bool accepted = false;  // the handshake is over: messages may go
  bool open = true;       // until it closes, which frees its place at once
  // writing is the text on its way out, which must live until the write ends; waiting is the
  // newest text not yet begun.
  std::shared_ptr<const std::string> writing, waiting;
};

namespace {

using WebSocketPtr = std::shared_ptr<WebSocket>;
using boost::system::error_code;

// Messages of the client are short: the server sends, the client answers in a few bytes.
constexpr size_t kMostReceived = 1024;

bool fromOwnOrigin(const http::request<http::empty_body>& head) {
  const auto origin = head.find(http::field::origin), host = head.find(http::field::host);
  if (origin == head.end() || host == head.end()) return false;
  return beast::iequals(origin->value(), "http://" + std::string(host->value()));
}

// The connection as a WebSocket that has taken its place among the open ones; null when all
// are taken.
WebSocketPtr takePlace(const std::shared_ptr<Connection>& connection) {
  OpenWebSockets& sockets = connection->server.webSockets();
  std::lock_guard<std::mutex> lock(sockets.mutex);
  // Counted and entered under one lock, so two connections cannot both take the last place. The
  // stream is moved only after this test, so a refused connection can still send its 503.
  if (sockets.open.size() >= connection->server.limits().webSockets) return nullptr;
  auto socket = std::make_shared<WebSocket>(std::move(connection->stream), connection->server);
  sockets.open.emplace(socket.get(), socket);
  return socket;
}

void closeSocket(const WebSocketPtr& socket) {
  // Several handlers may end up here for the same socket; the first call does the work and gone is
  // reported once.
  if (!socket->open) return;
  socket->open = false;
  {
    OpenWebSockets& sockets = socket->server.webSockets();
    std::lock_guard<std::mutex> lock(sockets.mutex);
    sockets.open.erase(socket.get());
  }
  error_code ignored;
  socket->stream.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
  socket->stream.next_layer().socket().close(ignored);
  // Moved out so that whatever the callbacks hold is released when this call ends, even if pending
  // handlers still keep the socket alive.
  WebSocketEvents events = std::move(socket->events);
  socket->events = {};
  if (events.gone) events.gone(socket.get());
}

void readNext(const WebSocketPtr& socket) {
  socket->stream.async_read(socket->buffer, [socket](error_code error, size_t) {
    if (error || !socket->open) return closeSocket(socket);
    const std::string text = beast::buffers_to_string(socket->buffer.data());
    // Without this the next message would be appended to the one just handled.
    socket->buffer.consume(socket->buffer.size());
    try {
      if (socket->events.received) socket->events.received(socket, text);
    } catch (const std::exception& failure) {  // out of memory, say: this socket alone ends
      socket->server.log(std::string("500 Internal Server Error: WebSocket: ") + failure.what());
      return closeSocket(socket);
    }
    // Begun only after received has returned, so messages are handed over one at a time and in
    // order.
    readNext(socket);
  });
}

// Needs a text in waiting and no write under way, since a stream takes one async_write at a time.
// If B and C are sent while A is going out, C replaces B and is written after A.
void writeNext(const WebSocketPtr& socket) {
  socket->writing = std::move(socket->waiting);
  socket->stream.async_write(asio::buffer(*socket->writing), [socket](error_code error, size_t) {
    socket->writing.reset();
    if (error) return closeSocket(socket);
    if (socket->waiting && socket->open) writeNext(socket);
  });
}

void upgrade(const std::shared_ptr<Connection>& connection, WebSocketEvents events) {
  const http::request<http::empty_body>& head = connection->parser->get();
  if (!fromOwnOrigin(head)) {
    return respond(Responder{connection}, statusReply(http::status::forbidden));
  }
  const WebSocketPtr socket = takePlace(connection);
  if (!socket) {
    return respond(Responder{connection}, statusReply(http::status::service_unavailable));
  }
  connection->answered = true;
  socket->events = std::move(events);
  socket->stream.next_layer().expires_never();  // the socket's own time limits take over
  socket->stream.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  socket->stream.set_option(
      websocket::stream_base::decorator([](websocket::response_type& response) {
        response.set(http::field::server, "tovrel-serve");
      }));
  // A longer message makes the read fail, which closes the socket.
  socket->stream.read_message_max(kMostReceived);
  socket->stream.text(true);
  socket->stream.async_accept(head, [socket, connection](error_code error) {
    if (error) return closeSocket(socket);
    socket->accepted = true;
    // A text sent during the handshake was only stored; it goes out now. One read and one write
    // may be pending together.
    if (socket->waiting) writeNext(socket);
    readNext(socket);
  });
}

}  // namespace

void acceptWebSocket(const Responder& responder, WebSocketEvents events) {
  const std::shared_ptr<Connection>& connection = responder.connection;
  asio::dispatch(connection->stream.get_executor(),
                 [connection, events = std::move(events)]() mutable {
                   // A connection is answered once; a later call finds the flag set and does
                   // nothing.
                   if (connection->answered) return;
                   upgrade(connection, std::move(events));
                 });
}

void sendText(const std::shared_ptr<WebSocket>& socket, std::shared_ptr<const std::string> text) {
  asio::dispatch(socket->stream.get_executor(), [socket, text = std::move(text)]() mutable {
    if (!socket->open) return;
    socket->waiting = std::move(text);
    // Otherwise the text stays in waiting, and the handler of the handshake or of the current
    // write picks it up.
    if (socket->accepted && !socket->writing) writeNext(socket);
  });
}

void closeWebSockets(Server& server) {
  // Collected under the lock but closed after it is released: closeSocket locks the same mutex and
  // erases from the table being walked here.
  std::vector<WebSocketPtr> open;
  {
    std::lock_guard<std::mutex> lock(server.webSockets().mutex);
    for (const auto& [at, socket] : server.webSockets().open) {
      // Null when the last owner has already let the socket go.
      if (WebSocketPtr held = socket.lock()) open.push_back(std::move(held));
    }
  }
  for (const WebSocketPtr& socket : open) closeSocket(socket);
}

}  // namespace tovrel
