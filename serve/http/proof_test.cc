/*
 * Runs servers and raw sockets on loopback ports to pin down when askForProof reports proven and
 * which reason it gives otherwise. RunningServer wraps the real Server, while Stranger plays
 * whatever else may hold a port: mute, answering blindly, or relaying to another endpoint. Both
 * listen before their constructors return, so a test can connect at once, and both join their
 * threads on destruction. answerTo sends a hand-written request instead of going through
 * askForProof, so that the raw status or body can be compared.
 */
#include "serve/http/proof.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tovrel {
namespace {

using namespace std::chrono_literals;

const std::string kSecret(64, 'a'), kOtherAccounts(64, 'b');

// A server of its own thread on a free loopback port.
struct RunningServer {
  explicit RunningServer(std::vector<Route> routes)
      : server(std::make_unique<Server>(std::move(routes), nullptr)) {
    // Port 0 lets the system choose a free port; listening before the thread starts means
    // endpoint() is ready once the constructor returns.
    EXPECT_TRUE(listenOn(*server, {asio::ip::make_address("127.0.0.1"), 0}).ok());
    thread = std::thread([this] { runServer(*server, 1); });
  }
  ~RunningServer() {
    // Must come before join, which waits until runServer returns.
    stopServer(*server);
    thread.join();
  }
  tcp::endpoint endpoint() const { return server->endpoints().front(); }

  std::unique_ptr<Server> server;
  std::thread thread;
};

// What holds a port and answers anything, or nothing, or passes on what it is told.
struct Stranger {
  enum Kind { kSilent, kAnswersAll, kRelay };

  Stranger(Kind kind, tcp::endpoint relayTo = {})
      : acceptor(io, {asio::ip::make_address("127.0.0.1"), 0}) {
    thread = std::thread([this, kind, relayTo] {
      boost::system::error_code error;
      // One connection is taken in the life of the object, so each question needs a Stranger of
      // its own.
      tcp::socket client = acceptor.accept(error);
      if (error) return;
      char bytes[4096];
      if (kind == kAnswersAll) {
        client.read_some(asio::buffer(bytes), error);
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Length: 64\r\nConnection: close\r\n\r\n" +
            std::string(64, '0');
        asio::write(client, asio::buffer(answer), error);
      } else if (kind == kRelay) {
        tcp::socket server(io);
        server.connect(relayTo, error);
        const size_t asked = client.read_some(asio::buffer(bytes), error);
        asio::write(server, asio::buffer(bytes, asked), error);
        // Bytes are copied until the server closes its end: read_some then sets the error and
        // gives 0.
        for (size_t got; (got = server.read_some(asio::buffer(bytes), error)) > 0 && !error;) {
          asio::write(client, asio::buffer(bytes, got), error);
        }
      } else {
        while (!error) client.read_some(asio::buffer(bytes), error);  // until the asker gives up
      }
    });
  }
  ~Stranger() {
    boost::system::error_code ignored;
    acceptor.close(ignored);
    thread.join();
  }
  tcp::endpoint endpoint() const { return acceptor.local_endpoint(); }

  // Declared before the acceptor that is built on it, and so destroyed after it.
  asio::io_context io;
  tcp::acceptor acceptor;
  std::thread thread;
};

http::response<http::string_body> answerTo(const tcp::endpoint& endpoint,
                                           const std::string& query) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(endpoint);
  // Connection: close has the server hang up after its answer, which is also what ends the copying
  // loop of a relay in between.
  const std::string request = "GET /tovrel-serve/proof" + query +
                              " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
  asio::write(socket, asio::buffer(request));
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  boost::system::error_code error;
  http::read(socket, buffer, response, error);
  EXPECT_FALSE(error) << error.message();
  return response;
}

TEST(ProofTest, OnlyATovrelServeOfThisUserProvesIt) {
  RunningServer mine({proofRoute(kSecret)});
  EXPECT_TRUE(askForProof(mine.endpoint(), kSecret, 30s).proven);

  RunningServer othersAccount({proofRoute(kOtherAccounts)});
  const ProofAnswer other = askForProof(othersAccount.endpoint(), kSecret, 30s);
  EXPECT_FALSE(other.proven);
  EXPECT_EQ(other.why, Text::kGaveNoProof);

  RunningServer older({});  // a tovrel-serve without the proof: 404
  EXPECT_EQ(askForProof(older.endpoint(), kSecret, 30s).why, Text::kGaveNoProof);

  Stranger answersAll(Stranger::kAnswersAll);
  EXPECT_EQ(askForProof(answersAll.endpoint(), kSecret, 30s).why, Text::kGaveNoProof);

  // What it passes on from this user's tovrel-serve on another port names that port.
  Stranger relay(Stranger::kRelay, mine.endpoint());
  // The relayed proof is made for the port of mine, but the question went to the port of the
  // relay, so the two do not match.
  EXPECT_EQ(askForProof(relay.endpoint(), kSecret, 30s).why, Text::kGaveNoProof);
  Stranger seenThrough(Stranger::kRelay, mine.endpoint());
  const std::string nonce(64, '7');
  // The relay does deliver a genuine proof unchanged, so the refusal above comes from the endpoint
  // named in it, not from a broken relay.
  EXPECT_EQ(answerTo(seenThrough.endpoint(), "?nonce=" + nonce).body(),
            proofFor(kSecret, nonce, endpointText(mine.endpoint())));
}

TEST(ProofTest, NoAnswerIsNoProof) {
  {
    Stranger silent(Stranger::kSilent);
    // The connection succeeds but no byte comes back, so it is the 100ms limit that ends the wait.
    const ProofAnswer answer = askForProof(silent.endpoint(), kSecret, 100ms);
    EXPECT_FALSE(answer.proven);
    EXPECT_EQ(answer.why, Text::kGaveNoAnswer);
  }
  tcp::endpoint closed;
  {
    RunningServer gone({proofRoute(kSecret)});
    // Kept past the block, whose end stops the server, so that nothing listens on this port when
    // it is asked below.
    closed = gone.endpoint();
  }
  const ProofAnswer refused = askForProof(closed, kSecret, 30s);
  EXPECT_FALSE(refused.proven);
  EXPECT_EQ(refused.why.text, Text::kGaveNoAnswerBecause);
  // Without a secret of its own, this program cannot tell.
  RunningServer mine({proofRoute(kSecret)});
  EXPECT_FALSE(askForProof(mine.endpoint(), "", 30s).proven);
}

TEST(ProofTest, OnlyANonceIsAnswered) {
  RunningServer mine({proofRoute(kSecret)});
  // Around the accepted form of 64 hex digits: no nonce, an empty one, one digit short, one too
  // many, and the right length made of G, which is no hex digit.
  for (const std::string& query :
       {std::string(), std::string("?nonce="), "?nonce=" + std::string(63, '1'),
        "?nonce=" + std::string(65, '1'), "?nonce=" + std::string(64, 'G')}) {
    const http::response<http::string_body> response = answerTo(mine.endpoint(), query);
    EXPECT_EQ(response.result_int(), 404u) << query;
  }
}

}  // namespace
}  // namespace tovrel
