#include "serve/http/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tovrel {
namespace {

// A server on a free loopback port, run on a thread of its own, whose log lines are kept.
class HttpServerTest : public testing::Test {
 protected:
  void SetUp() override {
    Route broken;
    broken.prefix = {"broken"};
    broken.handler = [](const Request&, Responder) { throw std::runtime_error("out of luck"); };
    Route fine;
    fine.prefix = {"fine"};
    fine.exact = true;
    fine.handler = [](const Request&, Responder responder) {
      respond(responder, statusReply(http::status::ok));
    };
    Route held;
    held.prefix = {"held"};
    held.exact = true;
    held.handler = [this](const Request&, Responder responder) {
      holdOpen(responder, [this] { ++gone_; });
    };
    server_ = std::make_unique<Server>(std::vector<Route>{broken, fine, held},
                                       [this](std::string_view line) {
                                         std::lock_guard<std::mutex> lock(mutex_);
                                         log_.emplace_back(line);
                                       });
    ASSERT_TRUE(listenOn(*server_, {asio::ip::make_address("127.0.0.1"), 0}).ok());
    port_ = server_->endpoints().front().port();
    thread_ = std::thread([this] { runServer(*server_, 2); });
  }
  void TearDown() override {
    if (!thread_.joinable()) return;
    stopServer(*server_);
    thread_.join();
  }

  // The status of the answer to a GET of `target`, on a connection of its own.
  unsigned get(const std::string& target) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port_});
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    asio::write(socket, asio::buffer(request));
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    boost::system::error_code error;
    http::read(socket, buffer, response, error);
    EXPECT_FALSE(error) << error.message();
    return response.result_int();
  }

  std::vector<std::string> log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }

  std::unique_ptr<Server> server_;
  unsigned short port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> log_;
  std::atomic<int> gone_ = 0;
};

TEST_F(HttpServerTest, AHandlerThatFailsGets500AndTheServerGoesOn) {
  EXPECT_EQ(get("/broken/page.htm"), 500u);
  EXPECT_EQ(get("/fine"), 200u);
  EXPECT_EQ(get("/broken/again.htm"), 500u);
  EXPECT_EQ(log(), (std::vector<std::string>{
                       "500 Internal Server Error: GET /broken/page.htm: out of luck",
                       "500 Internal Server Error: GET /broken/again.htm: out of luck"}));
}

// A held request whose client leaves is let go as soon as the server sees it gone, not when
// an answer comes; one whose client stays is kept.
TEST_F(HttpServerTest, AHeldRequestIsLetGoWhenItsClientLeaves) {
  asio::io_context io;
  const std::string request = "GET /held HTTP/1.1\r\nHost: localhost\r\n\r\n";
  tcp::socket staying(io);
  staying.connect({asio::ip::make_address("127.0.0.1"), port_});
  asio::write(staying, asio::buffer(request));
  for (int i = 0; i < 100; ++i) {
    tcp::socket leaving(io);
    leaving.connect({asio::ip::make_address("127.0.0.1"), port_});
    asio::write(leaving, asio::buffer(request));
  }
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       gone_ < 100 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(gone_, 100);
  staying.close();
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       gone_ < 101 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(gone_, 101);
}

// C1 controls of a target (C0 ones are refused by the parser already), as code points or as
// bare bytes, never reach the log.
TEST_F(HttpServerTest, TheLogShowsControlsOfATargetAsQuestionMarks) {
  EXPECT_EQ(get("/c1-\xc2\x9b"
                "2J-\x9b"
                "x"),
            404u);
  EXPECT_EQ(get("/\xea\xb0\x80.htm"), 404u);
  EXPECT_EQ(log(), (std::vector<std::string>{"404 Not Found: GET /c1-?2J-?x",
                                             "404 Not Found: GET /\xea\xb0\x80.htm"}));
}

}  // namespace
}  // namespace tovrel
