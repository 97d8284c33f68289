#include "serve/http/web_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/web_socket_client.h"

namespace tovrel {
namespace {

using namespace std::chrono_literals;

// A server on a free loopback port whose /socket becomes a WebSocket that answers each
// message with "echo <message>", and keeps the sockets open now.
class WebSocketTest : public testing::Test {
 protected:
  void start(ServerLimits limits = {}) {
    Route socket;
    socket.prefix = {"socket"};
    socket.exact = true;
    socket.handler = [this](const Request& request, Responder responder) {
      if (!request.webSocket) return respond(responder, statusReply(http::status::bad_request));
      WebSocketEvents events;
      events.received = [this](const std::shared_ptr<WebSocket>& socket, std::string_view text) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          open_.push_back(socket);
        }
        sendText(socket, std::make_shared<const std::string>("echo " + std::string(text)));
      };
      events.gone = [this](const WebSocket* socket) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(open_, [socket](const auto& held) { return held.get() == socket; });
        ++gone_;
      };
      acceptWebSocket(responder, std::move(events));
    };
    server_ = std::make_unique<Server>(std::vector<Route>{socket}, nullptr, limits);
    ASSERT_TRUE(listenOn(*server_, {asio::ip::make_address("127.0.0.1"), 0}).ok());
    port_ = server_->endpoints().front().port();
    origin_ = "http://127.0.0.1:" + std::to_string(port_);
    thread_ = std::thread([this] { runServer(*server_, 2); });
  }
  void stop() {
    if (!thread_.joinable()) return;
    stopServer(*server_);
    thread_.join();
  }
  void TearDown() override { stop(); }

  // A client of /socket from the server's own page, which has said hello and been answered.
  std::unique_ptr<WebSocketClient> opened() {
    auto client = std::make_unique<WebSocketClient>();
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    if (client->open(port_, "/socket", host, "http://" + host) != 101) return nullptr;
    if (!client->send("hello") || client->receive() != "echo hello") return nullptr;
    return client;
  }

  size_t gone() {
    std::lock_guard<std::mutex> lock(mutex_);
    return gone_;
  }

  std::unique_ptr<Server> server_;
  unsigned short port_ = 0;
  std::string origin_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<WebSocket>> open_;
  size_t gone_ = 0;
};

TEST_F(WebSocketTest, OnlyAPageOfTheServersOwnOriginOpensOne) {
  start();
  const std::string port = std::to_string(port_);
  const struct {
    std::string host, origin;
    unsigned status;
  } kCases[] = {
      {"127.0.0.1:" + port, "http://127.0.0.1:" + port, 101},
      {"localhost:" + port, "http://localhost:" + port, 101},
      {"[::1]:" + port, "http://[::1]:" + port, 101},
      // A page loaded from the other name of this machine, or from another server on it.
      {"localhost:" + port, "http://127.0.0.1:" + port, 403},
      {"127.0.0.1:" + port, "http://127.0.0.1:8000", 403},
      {"127.0.0.1:" + port, "https://127.0.0.1:" + port, 403},
      {"127.0.0.1:" + port, "http://127.0.0.1:" + port + ".example", 403},
      {"127.0.0.1:" + port, "http://attacker.example", 403},
      {"127.0.0.1:" + port, "null", 403},  // a page from a file, or a sandboxed frame
      {"127.0.0.1:" + port, "", 403},      // browsers always name one
      // A site's name made to lead to this machine never gets this far.
      {"attacker.example:" + port, "http://attacker.example:" + port, 403},
  };
  for (const auto& c : kCases) {
    WebSocketClient client;
    EXPECT_EQ(client.open(port_, "/socket", c.host, c.origin), c.status)
        << c.host << " from " << c.origin;
    if (c.status != 101) continue;
    EXPECT_TRUE(client.send("hello"));
    EXPECT_EQ(client.receive(), "echo hello") << c.origin;
  }
}

TEST_F(WebSocketTest, MessagesGoBothWaysAndFromAnyThread) {
  start();
  std::unique_ptr<WebSocketClient> client = opened();
  ASSERT_TRUE(client);
  std::shared_ptr<WebSocket> socket;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(open_.size(), 1u);
    socket = open_.front();
  }
  sendText(socket, std::make_shared<const std::string>("from the test's thread"));
  EXPECT_EQ(client->receive(), "from the test's thread");
  const std::string large(1 << 20, 'x');  // a graph of thousands of nodes
  sendText(socket, std::make_shared<const std::string>(large));
  EXPECT_EQ(client->receive(), large);
  EXPECT_TRUE(client->send("again"));
  EXPECT_EQ(client->receive(), "echo again");
  // A client that sends more than a page ever does is closed, maybe before it has sent all.
  client->send(std::string(64 << 10, 'y'));
  EXPECT_EQ(client->receive(), std::nullopt);
}

// Each way of leaving: the places are freed as soon as the server sees the client go.
TEST_F(WebSocketTest, OpenSocketsAreBoundedAndOneThatClosesFreesItsPlaceAtOnce) {
  ServerLimits limits;
  limits.webSockets = 3;
  start(limits);
  const struct {
    const char* name;
    void (*leave)(WebSocketClient&);
  } kLeaving[] = {
      {"closed", [](WebSocketClient& client) { client.close(); }},
      {"dropped", [](WebSocketClient& client) { client.drop(); }},
  };
  std::vector<std::unique_ptr<WebSocketClient>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(opened());
    ASSERT_TRUE(clients.back()) << i;
  }
  size_t left = 0;
  for (const auto& leaving : kLeaving) {
    WebSocketClient refused;
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    EXPECT_EQ(refused.open(port_, "/socket", host, "http://" + host), 503u) << leaving.name;
    leaving.leave(*clients.front());
    clients.erase(clients.begin());
    ++left;
    for (auto until = std::chrono::steady_clock::now() + 30s;
         gone() < left && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(5ms)) {
    }
    ASSERT_EQ(gone(), left) << leaving.name;
    clients.push_back(opened());
    EXPECT_TRUE(clients.back()) << "no place after the client " << leaving.name;
  }
}

TEST_F(WebSocketTest, StoppingTheServerClosesItsSockets) {
  start();
  std::unique_ptr<WebSocketClient> first = opened(), second = opened();
  ASSERT_TRUE(first && second);
  stop();
  EXPECT_EQ(first->receive(), std::nullopt);
  EXPECT_EQ(second->receive(), std::nullopt);
  EXPECT_EQ(gone(), 2u);
}

}  // namespace
}  // namespace tovrel
