#ifndef TOVREL_SERVE_HTTP_WEB_SOCKET_H_
#define TOVREL_SERVE_HTTP_WEB_SOCKET_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "serve/http/http_server.h"

namespace tovrel {

// What a WebSocket tells the handler that accepted it, on the thread of its connection.
struct WebSocketEvents {
  std::function<void(const std::shared_ptr<WebSocket>& socket, std::string_view text)> received;
  // Closed, by its client, by a fault or by the server's stop; nothing is received after it.
  std::function<void(const WebSocket* socket)> gone;
};

// Turns a request that asks for it (Request::webSocket) into a WebSocket, instead of an
// answer: called by a handler before it returns. Only a page of the server itself may open
// one: its Origin must be the host that the request names ("http://127.0.0.1:8213" for
// "Host: 127.0.0.1:8213"); another, or none, gets 403, since a browser always names it and
// would open a socket for any site's page. Beyond ServerLimits::webSockets open at once, 503.
void acceptWebSocket(const Responder& responder, WebSocketEvents events);

// Sends a text message, from any thread. A message still waiting to be sent when the next one
// comes is dropped for it: each message must stand for those before it.
void sendText(const std::shared_ptr<WebSocket>& socket, std::shared_ptr<const std::string> text);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_WEB_SOCKET_H_
