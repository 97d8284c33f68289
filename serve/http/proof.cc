/*
 * Holds both sides of the proof: proofRoute answers a question and askForProof asks one, then
 * compares the answer with its own result. Both compute it with proofFor, so they agree only when
 * secret, nonce and address text are the same on each side. The address text comes from
 * endpointText on both sides, and a change to it or to the hashed text must reach both.
 */
#include "serve/http/proof.h"

#include "system/keyed_hash.h"
#include "system/random.h"
#include "system/sockets.h"

namespace tovrel {
namespace {

using boost::system::error_code;

constexpr std::string_view kQuery = "?nonce=";

// Takes small letters only, and exactly 64 digits, the length of 32 bytes in hex.
bool isNonce(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::string proofFor(std::string_view secret, std::string_view nonce, std::string_view address) {
  return keyedHash(secret,
                   "tovrel-serve proof\n" + std::string(nonce) + "\n" + std::string(address));
}

Route proofRoute(std::string secret) {
  Route route;
  route.prefix = {"tovrel-serve", "proof"};
  route.exact = true;
  route.handler = [secret = std::move(secret)](const Request& request, Responder responder) {
    const size_t at = request.target.find(kQuery);
    // The nonce runs to the end of the target, so anything after it, such as "&x=1", makes it too
    // long and gets 404.
    const std::string_view nonce =
        at == std::string::npos ? "" : std::string_view(request.target).substr(at + kQuery.size());
    if (secret.empty() || !isNonce(nonce)) {
      return respond(responder, statusReply(http::status::not_found));
    }
    Reply reply;
    reply.contentType = "text/plain; charset=utf-8";
    // An answer fits one nonce only, so a stored one is of no use.
    reply.cacheControl = "no-store";
    // The address is taken from the connection, not from the Host field, which the client writes
    // as it likes.
    reply.bytes =
        std::make_shared<const std::string>(proofFor(secret, nonce, endpointText(request.local)));
    respond(responder, std::move(reply));
  };
  return route;
}

ProofAnswer askForProof(const tcp::endpoint& endpoint, std::string_view secret,
                        std::chrono::milliseconds limit) {
  const std::string nonce = randomHex(32);
  // Without a secret or a nonce no connection is made at all.
  if (secret.empty() || nonce.empty()) return {false, Text::kNoSecretToAskWith};
  const std::string address = endpointText(endpoint);
  asio::io_context io;
  beast::tcp_stream stream(io);
  // Set once, so the limit covers connecting, writing and reading together. It acts on
  // asynchronous operations only, hence the callbacks below although the caller waits.
  stream.expires_after(limit);
  http::request<http::empty_body> question(http::verb::get,
                                           "/tovrel-serve/proof" + std::string(kQuery) + nonce, 11);
  question.set(http::field::host, address);
  question.keep_alive(false);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(1024);
  error_code failed;
  stream.async_connect(endpoint, [&](error_code error) {
    if (error) {
      failed = error;
      return;
    }
    // The socket is opened by the connecting, so this cannot come earlier.
    keepFromChildren(stream.socket());
    http::async_write(stream, question, [&](error_code error, size_t) {
      if (error) {
        failed = error;
        return;
      }
      http::async_read(stream, buffer, parser, [&](error_code error, size_t) { failed = error; });
    });
  });
  // Returns when the last callback has run, so the locals they hold by reference outlive them.
  io.run();
  if (failed == beast::error::timeout) return {false, Text::kGaveNoAnswer};
  if (failed) return {false, Message{Text::kGaveNoAnswerBecause, {socketReason(failed)}}};
  const http::response<http::string_body>& answer = parser.get();
  // An answer made for port 8214 does not match when the question went to 8213.
  if (answer.result() == http::status::ok &&
      sameSecret(answer.body(), proofFor(secret, nonce, address))) {
    return {true, {}};
  }
  return {false, Text::kGaveNoProof};
}

}  // namespace tovrel
