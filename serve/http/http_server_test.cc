#include "serve/http/http_server.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "system/sockets.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace tovrel {
namespace {

// What a child started now, inheriting all it may (as ShellExecuteW and posix_spawn let the
// browser inherit), gets of this process: the lines of tests/support/list_descriptors.cc.
std::string whatAChildInherits() {
  TempFolder folder;
  const std::filesystem::path list = folder / "inherited.txt";
#ifdef _WIN32
  SetEnvironmentVariableW(L"TOVREL_DESCRIPTOR_LIST", list.c_str());
  // A cross-build names its own files by their Unix paths, which Wine shows on drive Z:.
  std::string program = TOVREL_LIST_DESCRIPTORS;
  if (program.starts_with('/')) program = "Z:" + program;
  std::wstring commandLine = L"\"" + std::filesystem::path(program).wstring() + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return "cannot start " + program;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
#else
  setenv("TOVREL_DESCRIPTOR_LIST", list.c_str(), 1);
  std::string program = TOVREL_LIST_DESCRIPTORS;
  char* argv[] = {program.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0) {
    return "cannot start " + program;
  }
  waitpid(child, nullptr, 0);
#endif
  return std::filesystem::exists(list) ? readFile(list) : "nothing listed";
}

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
    Route secret;
    secret.prefix = {"secret"};
    secret.secretAfterPrefix = true;
    secret.handler = [](const Request& request, Responder responder) {
      if (request.segments.back() == "broken.htm") throw std::runtime_error("out of luck");
      respond(responder, statusReply(http::status::not_found));
    };
    Route held;
    held.prefix = {"held"};
    held.exact = true;
    held.handler = [this](const Request&, Responder responder) {
      holdOpen(responder, [this] { ++gone_; });
    };
    server_ = std::make_unique<Server>(std::vector<Route>{broken, fine, secret, held},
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

// The number of sockets (on Windows, of handles besides the standard ones) that a child
// started now inherits, with what it listed.
size_t inheritedSockets(std::string& listed) {
  listed = whatAChildInherits();
#ifdef _WIN32
  const std::string_view what = "inherited ";
#else
  const std::string_view what = "socket:";
#endif
  size_t count = listed.find("cannot") == std::string::npos ? 0 : 1000;
  for (size_t at = 0; (at = listed.find(what, at)) != std::string::npos; ++at) ++count;
  return count;
}

// The browser is started once the server listens and before it accepts: it must not hold the
// port after the server has stopped.
TEST(ServerSocketsTest, AChildInheritsNoListeningSocket) {
  Server server({}, nullptr);
  ASSERT_TRUE(listenOn(server, {asio::ip::make_address("127.0.0.1"), 0}).ok());
  std::string listed;
  EXPECT_EQ(inheritedSockets(listed), 0u) << listed;
}

#ifndef _WIN32
// Nor a connection, whenever a child is started. (Asio keeps a socket of its own ready for the
// next connection on Windows, which no call of this program reaches: there no child is started
// once the server accepts.)
TEST_F(HttpServerTest, AChildInheritsNoConnection) {
  asio::io_context io;
  tcp::socket client(io);
  client.connect({asio::ip::make_address("127.0.0.1"), port_});
  keepFromChildren(client);  // the test's own end: any socket the child lists is the server's
  const std::string request = "GET /held HTTP/1.1\r\nHost: localhost\r\n\r\n";
  asio::write(client, asio::buffer(request));
  EXPECT_EQ(get("/fine"), 200u);  // the held connection has been accepted by now
  std::string listed;
  EXPECT_EQ(inheritedSockets(listed), 0u) << listed;
  EXPECT_EQ(gone_, 0);
}
#endif

// An address that holds a secret is logged without it.
TEST_F(HttpServerTest, TheLogHidesTheSecretOfAnAddress) {
  EXPECT_EQ(get("/secret/0123abcd/page.htm"), 404u);
  EXPECT_EQ(get("/secret/0123abcd"), 404u);
  EXPECT_EQ(get("/secret/0123abcd?since=3"), 404u);
  EXPECT_EQ(get("/secret/0123abcd/sub/broken.htm"), 500u);
  EXPECT_EQ(get("/secrets/0123abcd"), 404u);  // another route's, or none's
  EXPECT_EQ(
      log(),
      (std::vector<std::string>{
          "404 Not Found: GET /secret/<secret>/page.htm", "404 Not Found: GET /secret/<secret>",
          "404 Not Found: GET /secret/<secret>?since=3",
          "500 Internal Server Error: GET /secret/<secret>/sub/broken.htm: out of luck",
          "404 Not Found: GET /secrets/0123abcd"}));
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
