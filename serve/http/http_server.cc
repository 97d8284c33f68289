#include "serve/http/http_server.h"

#include <thread>
#include <type_traits>

#include "serve/http/connection.h"
#include "serve/http/request_path.h"
#include "system/language.h"
#include "system/printable.h"
#include "system/sockets.h"

namespace tovrel {

namespace {

using ConnectionPtr = std::shared_ptr<Connection>;
using boost::system::error_code;

void readRequest(const ConnectionPtr& connection);

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

// `target` with its segment after the first `prefix` ones as "<secret>": "/live/<secret>/a.htm".
std::string withSecretHidden(std::string_view target, size_t prefix) {
  size_t start = 0;
  for (size_t i = 0; i <= prefix; ++i) {
    start = target.find('/', start);
    if (start == std::string_view::npos) return std::string(target);
    ++start;
  }
  const size_t end = std::min(target.find_first_of("/?#", start), target.size());
  return std::string(target.substr(0, start)) + "<secret>" + std::string(target.substr(end));
}

// The target as a log line shows it: through printable(), at most 300 bytes of it.
std::string shownTarget(std::string_view text) {
  std::string shown = printable(text.substr(0, 300));
  if (text.size() > 300) shown += "...";
  return shown;
}

// Host names that lead to this machine. Requests naming another one are refused, so that a
// web site whose name is made to point at 127.0.0.1 cannot read the pages served here.
bool isLocalHost(std::string_view host) {
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view rest = host.substr(close + 1);
    return host.substr(0, close + 1) == "[::1]" && (rest.empty() || rest.starts_with(':'));
  }
  host = host.substr(0, host.find(':'));
  if (host == "localhost" || host.ends_with(".localhost")) return true;
  error_code error;
  const asio::ip::address_v4 address = asio::ip::make_address_v4(std::string(host), error);
  return !error && address.is_loopback();
}

void closeConnection(const ConnectionPtr& connection) {
  error_code ignored;
  connection->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  connection->stream.socket().close(ignored);
}

template <class Message>
void writeMessage(const ConnectionPtr& connection, std::shared_ptr<Message> message) {
  message->set(http::field::server, "tovrel-serve");
  message->keep_alive(connection->keepAlive);
  connection->response = message;
  connection->stream.expires_after(connection->server.limits().writeTime);
  http::async_write(connection->stream, *message, [connection](error_code error, size_t) {
    connection->response.reset();
    if (error || !connection->keepAlive) return closeConnection(connection);
    readRequest(connection);
  });
}

// A handle of TreeFile as beast's file takes it: a descriptor, or a Windows HANDLE.
template <class Handle>
Handle nativeHandle(std::intptr_t native) {
  if constexpr (std::is_pointer_v<Handle>) {
    return reinterpret_cast<Handle>(native);
  } else {
    return static_cast<Handle>(native);
  }
}

// Writes the reply; one that tells of a failure is logged, unless `logged` already.
void sendReply(const ConnectionPtr& connection, Reply reply, bool logged = false) {
  const unsigned status = static_cast<unsigned>(reply.status);
  if (status >= 400 && !logged) {
    connection->server.log(
        std::to_string(status) + " " + std::string(http::obsolete_reason(reply.status)) + ": " +
        std::string(http::to_string(connection->method)) + " " + shownTarget(connection->logged));
  }
  auto head = [&](auto& message) {
    message.result(reply.status);
    message.version(11);
    if (!reply.contentType.empty()) message.set(http::field::content_type, reply.contentType);
    if (!reply.cacheControl.empty()) message.set(http::field::cache_control, reply.cacheControl);
    if (!reply.etag.empty()) message.set(http::field::etag, reply.etag);
    message.set("X-Content-Type-Options", "nosniff");
    // The addresses of live pages hold their secret: no page gets them as its referrer, no
    // page of another site frames a page of this server or loads what it serves beyond vis.js.
    message.set("Referrer-Policy", "no-referrer");
    message.set("Content-Security-Policy", "frame-ancestors 'none'");
    if (!reply.crossOrigin) message.set("Cross-Origin-Resource-Policy", "same-origin");
  };
  const std::uint64_t size = reply.bytes ? reply.bytes->size() : reply.fileSize;

  if (connection->method == http::verb::head || reply.status == http::status::not_modified) {
    auto message = std::make_shared<http::response<http::empty_body>>();
    head(*message);
    if (reply.status != http::status::not_modified) message->content_length(size);
    if (status == 405) message->set(http::field::allow, "GET, HEAD");
    return writeMessage(connection, message);
  }
  if (!reply.bytes && reply.file) {
    auto message = std::make_shared<http::response<http::file_body>>();
    head(*message);
    beast::file file;
    file.native_handle(nativeHandle<beast::file::native_handle_type>(reply.file->release()));
    error_code error;
    message->body().reset(std::move(file), error);
    if (error) return sendReply(connection, statusReply(http::status::not_found), logged);
    message->prepare_payload();
    return writeMessage(connection, message);
  }
  // The bytes stay alive with the message that points at them.
  struct Held {
    std::shared_ptr<const std::string> bytes;
    http::response<http::span_body<const char>> message;
  };
  auto held = std::make_shared<Held>();
  held->bytes = reply.bytes ? reply.bytes : std::make_shared<const std::string>();
  head(held->message);
  if (status == 405) held->message.set(http::field::allow, "GET, HEAD");
  held->message.body() = {held->bytes->data(), held->bytes->size()};
  held->message.prepare_payload();
  writeMessage(connection,
               std::shared_ptr<http::response<http::span_body<const char>>>(held, &held->message));
}

void answer(const ConnectionPtr& connection, Request request) {
  for (const Route& route : connection->server.routes()) {
    const bool matches = route.exact ? request.segments == route.prefix
                                     : segmentsUnder(request.segments, route.prefix).has_value();
    if (matches) {
      request.prefixLength = route.prefix.size();
      if (route.secretAfterPrefix) {
        connection->logged = withSecretHidden(connection->target, route.prefix.size());
      }
      return route.handler(request, Responder{connection});
    }
  }
  sendReply(connection, statusReply(http::status::not_found));
}

// A handler that failed, by an exception of its own or of Boost's beneath it: the request
// gets 500, unless the handler answered before it failed.
void answerFailure(const ConnectionPtr& connection, std::string_view why) {
  const std::string request =
      std::string(http::to_string(connection->method)) + " " + shownTarget(connection->logged);
  const Status failure = pathlessFault("500 Internal Server Error: " + request, std::string(why));
  connection->server.log(statusText(failure));
  if (connection->answered) return;
  connection->answered = true;
  sendReply(connection, statusReply(http::status::internal_server_error), true);
}

// Answers a fault of the request head itself, and closes the connection after it.
void refuse(const ConnectionPtr& connection, http::status status, const std::string& why) {
  connection->server.log(std::to_string(static_cast<unsigned>(status)) + " " +
                         std::string(http::obsolete_reason(status)) + ": " + why);
  connection->keepAlive = false;
  connection->method = http::verb::get;
  connection->answered = true;
  sendReply(connection, statusReply(status), true);
}

void onRequestHead(const ConnectionPtr& connection, error_code error) {
  if (error == beast::error::timeout) {
    // A connection left idle is closed quietly; one that sent part of a request is logged.
    if (connection->buffer.size() > 0) {
      connection->server.log("408 Request Timeout: request head not complete in " +
                             std::to_string(connection->server.limits().requestTime.count()) +
                             " s");
    }
    return closeConnection(connection);
  }
  if (error == http::error::end_of_stream || error == asio::error::eof ||
      error == asio::error::connection_reset || error == asio::error::operation_aborted ||
      error == http::error::partial_message) {
    return closeConnection(connection);
  }
  if (error == http::error::header_limit) {
    return refuse(
        connection, http::status::request_header_fields_too_large,
        "request head over " + std::to_string(connection->server.limits().headerBytes) + " bytes");
  }
  if (error)
    return refuse(connection, http::status::bad_request, "malformed request: " + error.message());

  const http::request<http::empty_body>& head = connection->parser->get();
  connection->method = head.method();
  connection->target = std::string(head.target());
  connection->logged = connection->target;
  connection->keepAlive = head.keep_alive();
  connection->answered = false;
  if (head.method() != http::verb::get && head.method() != http::verb::head) {
    connection->keepAlive = false;
    return sendReply(connection, statusReply(http::status::method_not_allowed));
  }
  if (!connection->parser->is_done()) {  // a GET with a body
    connection->keepAlive = false;
    return sendReply(connection, statusReply(http::status::bad_request));
  }
  const auto host = head.find(http::field::host);
  if (host != head.end() && !isLocalHost(view(host->value()))) {
    return sendReply(connection, statusReply(http::status::forbidden));
  }
  // What each segment may hold is the route's to say: a file's name is checked, a live
  // page's is only looked up.
  std::optional<std::vector<std::string>> segments = decodedSegments(view(head.target()));
  if (!segments) return sendReply(connection, statusReply(http::status::not_found));

  Request request;
  request.method = head.method();
  request.target = connection->target;
  request.segments = std::move(*segments);
  request.webSocket = websocket::is_upgrade(head);
  error_code unknown;
  request.local = connection->stream.socket().local_endpoint(unknown);
  if (const auto tag = head.find(http::field::if_none_match); tag != head.end()) {
    request.ifNoneMatch = std::string(tag->value());
  }
  if (const auto accepted = head.find(http::field::accept_language); accepted != head.end()) {
    request.language = preferredLanguage(view(accepted->value()));
  }
  connection->stream.expires_never();
  try {
    answer(connection, std::move(request));
  } catch (const std::exception& error) {
    answerFailure(connection, error.what());
  }
}

void readRequest(const ConnectionPtr& connection) {
  connection->parser.emplace();
  connection->parser->header_limit(
      static_cast<std::uint32_t>(connection->server.limits().headerBytes));
  connection->stream.expires_after(connection->server.limits().requestTime);
  http::async_read_header(
      connection->stream, connection->buffer, *connection->parser,
      [connection](error_code error, size_t) { onRequestHead(connection, error); });
}

}  // namespace

Server::Server(std::vector<Route> routes, std::function<void(std::string_view)> logLine,
               ServerLimits limits)
    : routes_(std::move(routes)), limits_(limits), logLine_(std::move(logLine)) {}

void Server::log(std::string_view line) {
  if (!logLine_) return;
  std::lock_guard<std::mutex> lock(logMutex_);
  logLine_(printable(line));
}

std::vector<tcp::endpoint> Server::endpoints() const {
  std::vector<tcp::endpoint> endpoints;
  for (const tcp::acceptor& acceptor : acceptors_) endpoints.push_back(acceptor.local_endpoint());
  return endpoints;
}

void Server::acceptNext(tcp::acceptor& acceptor) {
  // The loop the next connection goes to: the first, then each of the others in turn.
  asio::io_context& loop = nextLoop_ == 0 ? io_ : *moreLoops_[nextLoop_ - 1];
  nextLoop_ = (nextLoop_ + 1) % (moreLoops_.size() + 1);
  acceptor.async_accept(loop, [this, &acceptor](error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
      // Out of descriptors, say: told once, and tried again soon after rather than in a spin,
      // so that the first one set free takes the next connection.
      if (!acceptFailing_) {
        log(statusText(pathlessFault("cannot accept connections", socketReason(error))) +
            " (trying again until it can)");
      }
      acceptFailing_ = true;
      auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(10));
      timer->async_wait([this, &acceptor, timer](error_code) { acceptNext(acceptor); });
      return;
    }
    if (acceptFailing_) log("accepting connections again");
    acceptFailing_ = false;
    keepFromChildren(socket);
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto connection = std::make_shared<Connection>(std::move(socket), *this);
    // From here on the connection is worked on by its own loop's thread only.
    asio::post(connection->stream.get_executor(), [connection] { readRequest(connection); });
    acceptNext(acceptor);
  });
}

Reply statusReply(http::status status) {
  Reply reply;
  reply.status = status;
  reply.contentType = "text/plain; charset=utf-8";
  reply.bytes =
      std::make_shared<const std::string>(std::to_string(static_cast<unsigned>(status)) + " " +
                                          std::string(http::obsolete_reason(status)) + "\n");
  return reply;
}

void respond(const Responder& responder, Reply reply) {
  const ConnectionPtr& connection = responder.connection;
  asio::dispatch(connection->stream.get_executor(),
                 [connection, reply = std::move(reply)]() mutable {
                   if (connection->answered) return;
                   connection->answered = true;
                   connection->gone = nullptr;
                   sendReply(connection, std::move(reply));
                 });
}

namespace {

// Reads what the client of a held request sends until it leaves, which ends the request.
void watchForLeaving(const ConnectionPtr& connection) {
  connection->stream.socket().async_read_some(
      asio::buffer(connection->ignored), [connection](error_code error, size_t) {
        if (connection->answered) return;  // the answer closes the connection
        if (!error) return watchForLeaving(connection);
        connection->answered = true;
        closeConnection(connection);
        if (std::function<void()> gone = std::move(connection->gone)) gone();
      });
}

}  // namespace

void holdOpen(const Responder& responder, std::function<void()> gone) {
  const ConnectionPtr& connection = responder.connection;
  connection->keepAlive = false;
  connection->gone = std::move(gone);
  watchForLeaving(connection);
}

std::string endpointText(const tcp::endpoint& endpoint) {
  const std::string address = endpoint.address().to_string();
  const std::string port = std::to_string(endpoint.port());
  return endpoint.address().is_v6() ? "[" + address + "]:" + port : address + ":" + port;
}

Status listenOn(Server& server, const tcp::endpoint& endpoint) {
  tcp::acceptor acceptor(server.io_);
  error_code error;
  acceptor.open(endpoint.protocol(), error);
  if (!error) keepFromChildren(acceptor);
  if (!error) setListenOptions(acceptor);
  if (!error && endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (!error) {
    server.acceptors_.push_back(std::move(acceptor));
    return {};
  }
  const std::string what = "cannot listen on " + endpointText(endpoint);
  if (error != asio::error::address_in_use) return pathlessFault(what, socketReason(error));
  Status inUse = pathlessFault(what, "address in use (is tovrel-serve already running?)");
  inUse.kind = FaultKind::kAddressInUse;
  return inUse;
}

void runServer(Server& server, unsigned threads) {
  // A fault outside the handlers (out of memory while writing, say) is logged, and the other
  // connections go on.
  auto run = [&server](asio::io_context& loop) {
    for (;;) {
      try {
        loop.run();
        return;
      } catch (const std::exception& error) {
        server.log(std::string("500 Internal Server Error: ") + error.what());
      }
    }
  };
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
  for (unsigned i = 1; i < threads; ++i) {
    server.moreLoops_.push_back(std::make_unique<asio::io_context>(1));
    keepRunning.push_back(asio::make_work_guard(*server.moreLoops_.back()));
  }
  for (tcp::acceptor& acceptor : server.acceptors_) server.acceptNext(acceptor);
  std::vector<std::thread> others;
  for (auto& loop : server.moreLoops_) others.emplace_back([&run, &loop] { run(*loop); });
  run(server.io_);
  for (auto& loop : server.moreLoops_) loop->stop();
  for (std::thread& thread : others) thread.join();
  closeWebSockets(server);
}

void stopServer(Server& server) { server.io().stop(); }

}  // namespace tovrel
