// Runs tovrel-serve as a process on a free loopback port and talks to it through real
// sockets: what it serves, what it refuses, and that it keeps serving through idle, hostile
// and vanishing clients and files. Its faults end it with one line and status 1.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "serve/http/beast.h"
#include "tests/support/file_contents.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kSecret = "the secret beside the served trees";

// Waits until the program has printed its first line, and returns it.
std::string firstLine(Process& process) {
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    std::lock_guard<std::mutex> lock(process.mutex);
    const size_t end = process.out.find('\n');
    if (end != std::string::npos) return process.out.substr(0, end);
    if (process.outClosed) break;
  }
  return "";
}

// Reading a reply, or the end of a connection, waits at most this long.
void setReadTimeout(tcp::socket& socket, std::chrono::seconds limit) {
  timeval time{static_cast<time_t>(limit.count()), 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
}

struct Client {
  asio::io_context io;
  tcp::socket socket{io};
  beast::flat_buffer buffer;

  explicit Client(unsigned short port) {
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    setReadTimeout(socket, 30s);
  }
  void send(const std::string& bytes) { asio::write(socket, asio::buffer(bytes)); }
  http::response<http::string_body> receive(bool head = false) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 << 20);
    parser.skip(head);
    boost::system::error_code error;
    http::read(socket, buffer, parser, error);
    EXPECT_FALSE(error) << error.message();
    return parser.release();
  }
  // True when the server has closed the connection (and sent nothing more).
  bool closedByServer() {
    char byte;
    boost::system::error_code error;
    const size_t got = socket.read_some(asio::buffer(&byte, 1), error);
    return got == 0 && (error == asio::error::eof || error == asio::error::connection_reset);
  }
};

std::string get(const std::string& target, const std::string& method = "GET") {
  return method + " " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

// The program and its assets copied into a folder of their own, with a secret beside the
// asset tree and beside the folders of pages, and links from inside the trees to it.
class ServeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    site_ = folder_->path;
    fs::create_directories(site_ / "bin");
    fs::copy_file(TOVREL_SERVE_PATH, program());
    for (const std::string& file : assetFiles()) {
      fs::create_directories((site_ / "bin" / "assets" / file).parent_path());
      fs::copy_file(fs::path(TOVREL_ASSET_TREE) / file, site_ / "bin" / "assets" / file);
    }
    writeFile(site_ / "secret.txt", kSecret);
    writeFile(site_ / "bin" / "secret.txt", kSecret);
    fs::create_directories(site_ / "maps" / "pictures");
    writeFile(site_ / "maps" / "family.htm", "<html>family</html>\n");
    writeFile(site_ / "maps" / "pictures" / "seoul.jpg", "\xFF\xD8 not really a picture");
    fs::create_symlink(site_ / "secret.txt", site_ / "maps" / "out.txt");
    fs::create_symlink(site_, site_ / "maps" / "up");
    fs::create_symlink(site_ / "secret.txt", site_ / "bin" / "assets" / "out.txt");
    // Pages that are links: one to a page of the folder, one out of it, one to a file that
    // is no page.
    fs::create_symlink("family.htm", site_ / "maps" / "alias.htm");
    fs::create_symlink(site_ / "secret.txt", site_ / "maps" / "leak.htm");
    writeFile(site_ / "maps" / "notes.txt", "notes");
    fs::create_symlink("notes.txt", site_ / "maps" / "notes.htm");
    fs::create_directories(site_ / "other" / "maps");
    writeFile(site_ / "other" / "maps" / std::string("가족 지도.htm"), "<html>other</html>\n");

    server_ = new Process;
    start(*server_, program(),
          {"--listen", "127.0.0.1:0", (site_ / "maps").string(),
           (site_ / "other" / "maps").string()});
    const std::string line = firstLine(*server_);
    const std::string marker = "serving http://127.0.0.1:";
    const size_t at = line.find(marker);
    ASSERT_NE(at, std::string::npos) << line;
    port_ = static_cast<unsigned short>(std::stoi(line.substr(at + marker.size())));
  }

  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }

  void SetUp() override {
    if (port_ == 0) GTEST_SKIP() << "the server did not start";
  }

  static fs::path program() { return site_ / "bin" / "tovrel-serve"; }

  // The files of the build's asset tree, by the list that the build writes beside it.
  static std::vector<std::string> assetFiles() {
    std::vector<std::string> files;
    std::istringstream list(readFile(TOVREL_ASSET_LIST));
    for (std::string file; std::getline(list, file);) {
      if (!file.empty()) files.push_back(file);
    }
    return files;
  }

  static std::string visJsSize() {
    return std::to_string(fs::file_size(site_ / "bin" / "assets" / "dist" / "vis.js"));
  }

  static http::response<http::string_body> request(const std::string& bytes, bool head = false) {
    Client client(port_);
    client.send(bytes);
    return client.receive(head);
  }

  static inline TempFolder* folder_ = nullptr;
  static inline fs::path site_;
  static inline Process* server_ = nullptr;
  static inline unsigned short port_ = 0;
};

TEST_F(ServeTest, EveryAssetComesBackWhole) {
  const std::map<std::string, std::string> kTypes = {
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const fs::path tree = site_ / "bin" / "assets";
  Client client(port_);  // all on one connection that is kept alive
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    const std::string relative = fs::relative(entry.path(), tree).generic_string();
    client.send(get("/Graph/vis/" + relative));
    const auto reply = client.receive();
    ASSERT_EQ(reply.result_int(), 200) << relative;
    const std::string bytes = readFile(entry.path());
    EXPECT_TRUE(reply.body() == bytes) << relative;
    EXPECT_EQ(reply[http::field::content_length], std::to_string(bytes.size())) << relative;
    const auto type = kTypes.find(entry.path().extension().string());
    EXPECT_EQ(reply[http::field::content_type],
              type == kTypes.end() ? "application/octet-stream" : type->second)
        << relative;
    ++count;
  }
  EXPECT_EQ(count, static_cast<int>(assetFiles().size()));
  for (const char* needed :
       {"dist/vis.js", "dist/vis.css", "dist/vis-network.min.css", "img/tovrel.jpg"}) {
    EXPECT_TRUE(fs::is_regular_file(tree / needed)) << needed;
  }
}

TEST_F(ServeTest, PagesOfEachFolderAndTheListOfThem) {
  auto family = request(get("/pages/maps/family.htm"));
  EXPECT_EQ(family.result_int(), 200);
  EXPECT_EQ(family.body(), "<html>family</html>\n");
  EXPECT_EQ(family[http::field::content_type], "text/html; charset=utf-8");
  EXPECT_EQ(request(get("/pages/maps/pictures/seoul.jpg"))[http::field::content_type],
            "image/jpeg");
  // The second folder named "maps" is told apart by a number.
  const std::string korean = "/pages/maps-2/%EA%B0%80%EC%A1%B1%20%EC%A7%80%EB%8F%84.htm";
  EXPECT_EQ(request(get(korean)).body(), "<html>other</html>\n");

  const auto index = request(get("/"));
  EXPECT_EQ(index.result_int(), 200);
  EXPECT_EQ(index[http::field::content_type], "text/html; charset=utf-8");
  EXPECT_NE(index.body().find("href=\"/pages/maps/family.htm\""), std::string::npos);
  EXPECT_NE(index.body().find("href=\"" + korean + "\""), std::string::npos);
  // No folder is listed, with or without its "/".
  for (const char* folder :
       {"/pages/maps/", "/pages/maps", "/pages/maps/pictures/", "/Graph/vis/dist/"}) {
    EXPECT_EQ(request(get(folder)).result_int(), 404) << folder;
  }
}

// "/" is in the language the browser asks for first; the icon that every page asks for is
// the programs' own.
TEST_F(ServeTest, TheListIsInTheBrowsersLanguageAndTheIconIsThePrograms) {
  const auto korean = request(
      "GET / HTTP/1.1\r\nHost: localhost\r\n"
      "Accept-Language: ko-KR,ko;q=0.9,en;q=0.8\r\n\r\n");
  EXPECT_NE(korean.body().find("<html lang=\"ko\">"), std::string::npos);
  EXPECT_NE(korean.body().find("href=\"/pages/maps/family.htm\""), std::string::npos);
  const auto english = request(
      "GET / HTTP/1.1\r\nHost: localhost\r\n"
      "Accept-Language: en-US,ko;q=0.5\r\n\r\n");
  EXPECT_NE(english.body().find("<html lang=\"en\">"), std::string::npos);
  const auto icon = request(get("/favicon.ico"));
  EXPECT_EQ(icon.result_int(), 200);
  EXPECT_EQ(icon[http::field::content_type], "image/x-icon");
  EXPECT_TRUE(icon.body() == readFile(TOVREL_ICON));
  EXPECT_EQ(request(get("/favicon.ico/x")).result_int(), 404);
}

TEST_F(ServeTest, FoldersOfPagesServeOnlyWhatPagesLoad) {
  const char* kServed[] = {"style.css", "script.js", "picture.png", "picture.svg", "other.html"};
  const char* kRefused[] = {"taxes.pdf", "notes.txt", "family.lst", "id_rsa", "data.json"};
  for (const char* name : kServed) writeFile(site_ / "maps" / name, name);
  for (const char* name : kRefused) writeFile(site_ / "maps" / name, name);
  for (const char* name : kServed) {
    EXPECT_EQ(request(get("/pages/maps/" + std::string(name))).body(), name);
  }
  for (const char* name : kRefused) {
    EXPECT_EQ(request(get("/pages/maps/" + std::string(name))).result_int(), 404) << name;
  }
}

// A link is served by what it leads to: the kind of file its target is, and only a target
// inside the folder.
TEST_F(ServeTest, ALinkServesOnlyWhatItsTargetWould) {
  writeFile(site_ / "maps" / "private.txt", kSecret);
  writeFile(site_ / "maps" / "drawn.png", "\x89PNG");
  const struct {
    const char* link;
    const char* target;
    const char* type;  // nullptr: 404
  } kLinks[] = {
      {"alias.png", "private.txt", nullptr},
      {"alias.js", "family.lst", nullptr},
      {"picture.css", "drawn.png", "image/png"},
      {"also.png", "drawn.png", "image/png"},
      {"seoul.png", "pictures/seoul.jpg", "image/jpeg"},
  };
  writeFile(site_ / "maps" / "family.lst", "#NODE\n");
  for (const auto& link : kLinks) fs::create_symlink(link.target, site_ / "maps" / link.link);
  for (const auto& link : kLinks) {
    const auto reply = request(get("/pages/maps/" + std::string(link.link)));
    if (link.type == nullptr) {
      EXPECT_EQ(reply.result_int(), 404) << link.link;
      EXPECT_EQ(reply.body().find(kSecret), std::string::npos) << link.link;
    } else {
      EXPECT_EQ(reply.result_int(), 200) << link.link;
      EXPECT_EQ(reply[http::field::content_type], link.type) << link.link;
      EXPECT_EQ(reply.body(), readFile(site_ / "maps" / link.target)) << link.link;
    }
  }
}

// No page gets an address of this server as its referrer, none of another site frames one of
// its pages, and only the asset tree may be loaded by pages of other origins (pages opened
// from disk among them).
TEST_F(ServeTest, OnlyTheAssetsMayBeLoadedFromElsewhere) {
  const struct {
    const char* target;
    bool crossOrigin;
  } kAnswers[] = {
      {"/Graph/vis/dist/vis.js", true},          {"/Graph/vis/dist/vis.css", true},
      {"/Graph/vis/img/tovrel.jpg", true},       {"/pages/maps/family.htm", false},
      {"/pages/maps/pictures/seoul.jpg", false}, {"/", false},
      {"/pages/maps/missing.htm", false},        {"/live/0123", false},
  };
  for (const auto& answer : kAnswers) {
    const auto reply = request(get(answer.target));
    EXPECT_EQ(reply["Referrer-Policy"], "no-referrer") << answer.target;
    EXPECT_EQ(reply["Content-Security-Policy"], "frame-ancestors 'none'") << answer.target;
    EXPECT_EQ(reply["Cross-Origin-Resource-Policy"], answer.crossOrigin ? "" : "same-origin")
        << answer.target;
  }
}

// The list at "/" and the banner name only pages that open.
TEST_F(ServeTest, OnlyPagesThatOpenAreListed) {
  const std::string index = request(get("/")).body();
  const std::string banner = server_->stdoutText();
  for (const std::string& listing : {index, banner}) {
    EXPECT_NE(listing.find("/pages/maps/family.htm"), std::string::npos) << listing;
    EXPECT_NE(listing.find("/pages/maps/alias.htm"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("leak.htm"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("notes.htm"), std::string::npos) << listing;
  }
  EXPECT_EQ(request(get("/pages/maps/alias.htm")).body(), "<html>family</html>\n");
  EXPECT_EQ(request(get("/pages/maps/leak.htm")).result_int(), 404);
  EXPECT_EQ(request(get("/pages/maps/notes.htm")).result_int(), 404);
}

TEST_F(ServeTest, AFolderSwappedForALinkIsNotFollowed) {
  fs::create_directories(site_ / "maps" / "swap");
  fs::create_directories(site_ / "outside");
  writeFile(site_ / "maps" / "swap" / "page.htm", "inside");
  writeFile(site_ / "outside" / "page.htm", kSecret);
  EXPECT_EQ(request(get("/pages/maps/swap/page.htm")).body(), "inside");
  fs::rename(site_ / "maps" / "swap", site_ / "maps" / "swapped");
  fs::create_symlink(site_ / "outside", site_ / "maps" / "swap");
  const auto reply = request(get("/pages/maps/swap/page.htm"));
  EXPECT_EQ(reply.result_int(), 404);
  EXPECT_EQ(reply.body().find(kSecret), std::string::npos);
}

TEST_F(ServeTest, AFileReplacedByOneOfTheSameSizeAndTimeIsServedNew) {
  const fs::path page = site_ / "maps" / "replaced.htm";
  writeFile(page, "old page");
  const auto first = request(get("/pages/maps/replaced.htm"));
  EXPECT_EQ(first.body(), "old page");
  const std::string tag(first[http::field::etag]);
  writeFile(site_ / "maps" / "new.tmp", "new page");
  fs::last_write_time(site_ / "maps" / "new.tmp", fs::last_write_time(page));
  fs::rename(site_ / "maps" / "new.tmp", page);
  const auto again =
      request("GET /pages/maps/replaced.htm HTTP/1.1\r\nHost: localhost\r\nIf-None-Match: " + tag +
              "\r\n\r\n");
  EXPECT_EQ(again.result_int(), 200);
  EXPECT_EQ(again.body(), "new page");
  EXPECT_NE(again[http::field::etag], tag);
}

TEST_F(ServeTest, HeadGivesTheLengthAndNoBody) {
  Client client(port_);
  client.send(get("/Graph/vis/dist/vis.js", "HEAD"));
  const auto head = client.receive(true);
  EXPECT_EQ(head.result_int(), 200);
  EXPECT_EQ(head[http::field::content_length], visJsSize());
  EXPECT_EQ(head[http::field::content_type], "text/javascript; charset=utf-8");
  // Had a body followed, it would be read here as the next reply.
  client.send(get("/pages/maps/family.htm"));
  const auto next = client.receive();
  EXPECT_EQ(next.result_int(), 200);
  EXPECT_EQ(next.body(), "<html>family</html>\n");
}

TEST_F(ServeTest, AChangedFileIsAskedForAgainByItsTag) {
  const auto first = request(get("/Graph/vis/dist/vis.css"));
  const std::string tag(first[http::field::etag]);
  ASSERT_FALSE(tag.empty());
  const auto again = request(
      "GET /Graph/vis/dist/vis.css HTTP/1.1\r\nHost: localhost\r\n"
      "If-None-Match: " +
      tag + "\r\n\r\n");
  EXPECT_EQ(again.result_int(), 304);
  EXPECT_TRUE(again.body().empty());
}

TEST_F(ServeTest, OnlyGetAndHeadAreAnswered) {
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "CONNECT"}) {
    const auto reply = request(std::string(method) +
                               " /Graph/vis/dist/vis.js HTTP/1.1\r\n"
                               "Host: localhost\r\nContent-Length: 5\r\n\r\nhello");
    EXPECT_EQ(reply.result_int(), 405) << method;
    EXPECT_EQ(reply[http::field::allow], "GET, HEAD") << method;
  }
}

TEST_F(ServeTest, MalformedRequestsGet400) {
  const std::string kMalformed[] = {
      "GARBAGE\r\n\r\n",
      "GET\r\n\r\n",
      "GET / HTTP/1.1 extra\r\nHost: localhost\r\n\r\n",
      "GET / HTTP/x.y\r\nHost: localhost\r\n\r\n",
      "GET /\r\n\r\n",
      "GET / HTTP/1.1\r\nHost localhost\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: localhost\r\nContent-Length: x\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
      std::string("GET / HTTP/1.1\r\nHost: local\0host\r\n\r\n", 37),
      "GET /\x01 HTTP/1.1\r\nHost: localhost\r\n\r\n",
      "GET /pages/maps/family.htm HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4\r\n\r\nbody",
      "GET /pages/maps/family.htm HTTP/1.1\r\nHost: localhost\r\n"
      "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
  };
  for (const std::string& bytes : kMalformed) {
    Client client(port_);
    client.send(bytes);
    EXPECT_EQ(client.receive().result_int(), 400) << bytes;
    EXPECT_TRUE(client.closedByServer()) << bytes;
  }
}

TEST_F(ServeTest, RequestHeadsOver8KiBGet431) {
  const std::string kOversized[] = {
      get("/" + std::string(9000, 'a')),
      "GET / HTTP/1.1\r\nHost: localhost\r\nX-Long: " + std::string(9000, 'b') + "\r\n\r\n",
      [] {
        std::string many = "GET / HTTP/1.1\r\nHost: localhost\r\n";
        for (int i = 0; i < 1000; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
        return many + "\r\n";
      }(),
  };
  for (const std::string& bytes : kOversized) {
    Client client(port_);
    client.send(bytes);
    EXPECT_EQ(client.receive().result_int(), 431) << bytes.substr(0, 60);
  }
  // Just under the limit is fine.
  EXPECT_EQ(
      request("GET / HTTP/1.1\r\nHost: localhost\r\nX-Long: " + std::string(7900, 'c') + "\r\n\r\n")
          .result_int(),
      200);
}

TEST_F(ServeTest, ThePlantedSecretIsNeverReturned) {
  const std::string kSpellings[] = {
      "../secret.txt",
      "%2e%2e/secret.txt",
      "%2E%2E/secret.txt",
      ".%2e/secret.txt",
      "%2e./secret.txt",
      "..%2fsecret.txt",
      "..%2Fsecret.txt",
      "%2e%2e%2fsecret.txt",
      "..%5csecret.txt",
      "..%5Csecret.txt",
      "..\\secret.txt",
      "sub/..\\..\\secret.txt",
      "%c0%ae%c0%ae/secret.txt",
      "..%00/secret.txt",
      "../secret.txt%00.htm",
      "out.txt",
      "up/secret.txt",
      "up/bin/secret.txt",
      "..././secret.txt",
      "...%2f...%2fsecret.txt",
      "../../secret.txt",
      "%2e%2e/%2e%2e/secret.txt",
      "../../../../../../etc/passwd",
      "C:/secret.txt",
      "C:%5Csecret.txt",
      "%2Fsecret.txt",
      "/..%2Fsecret.txt",
      "SECRET.TXT/..",
      "secret.txt",
  };
  for (const std::string prefix : {"/Graph/vis/", "/Graph/vis/dist/", "/pages/maps/",
                                   "/pages/maps/pictures/", "/pages/", "/"}) {
    for (const std::string& spelling : kSpellings) {
      const auto reply = request(get(prefix + spelling));
      EXPECT_EQ(reply.result_int(), 404) << prefix + spelling;
      EXPECT_EQ(reply.body().find(kSecret), std::string::npos) << prefix + spelling;
    }
  }
}

TEST_F(ServeTest, AnotherHostNameIsRefused) {
  EXPECT_EQ(request("GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n").result_int(), 403);
  EXPECT_EQ(request("GET / HTTP/1.1\r\nHost: 127.0.0.1.evil.example\r\n\r\n").result_int(), 403);
  for (const char* host : {"localhost", "localhost:8213", "127.0.0.1:1", "[::1]:8213"}) {
    EXPECT_EQ(request("GET / HTTP/1.1\r\nHost: " + std::string(host) + "\r\n\r\n").result_int(),
              200)
        << host;
  }
}

TEST_F(ServeTest, EachFailedRequestIsOneLineOfItsOutput) {
  request(get("/no/such/page-for-the-log.htm"));
  request(get("/pages/maps/family.htm", "DELETE"));
  const std::string expected[] = {"404 Not Found: GET /no/such/page-for-the-log.htm\n",
                                  "405 Method Not Allowed: DELETE /pages/maps/family.htm\n"};
  for (const std::string& line : expected) {
    bool found = false;
    for (auto until = std::chrono::steady_clock::now() + 30s;
         !found && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
      found = server_->stdoutText().find(line) != std::string::npos;
    }
    EXPECT_TRUE(found) << line << server_->stdoutText();
  }
}

TEST_F(ServeTest, IdleConnectionsNeitherBlockOthersNorStay) {
  rlimit limit;
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < 1100 && limit.rlim_max >= 1100) {
    limit.rlim_cur = 1100;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  std::vector<std::unique_ptr<Client>> idle;
  for (int i = 0; i < 500; ++i) {
    idle.push_back(std::make_unique<Client>(port_));
    if (i % 2 == 1) idle.back()->send("GET /pages/maps/fam");  // and some halfway through a head
  }
  // Answered while they wait; how soon is bench/serve.sh's figure.
  const auto reply = request(get("/Graph/vis/dist/vis.js"));
  EXPECT_EQ(std::to_string(reply.body().size()), visJsSize());
  // The time limit for a request head is 10 s; each waits at most 30 s for its close.
  for (auto& client : idle) {
    setReadTimeout(client->socket, 30s);
    EXPECT_TRUE(client->closedByServer());
  }
}

TEST_F(ServeTest, ClientsThatLeaveMidwayLeaveItServing) {
  for (int i = 0; i < 20; ++i) {
    {
      Client client(port_);
      client.send(get("/Graph/vis/dist/vis.js"));
      char some[1000];
      asio::read(client.socket, asio::buffer(some));
      linger reset{1, 0};  // leave with a reset, not a goodbye
      setsockopt(client.socket.native_handle(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    {
      Client client(port_);
      client.send("GET /Graph/vis/dist/vis.js HTTP/1.1\r\nHo");
    }
    {
      Client client(port_);
      client.send(get("/Graph/vis/dist/vis.js") + get("/Graph/vis/dist/vis.css"));
      client.socket.shutdown(tcp::socket::shutdown_both);
    }
  }
  const auto reply = request(get("/Graph/vis/dist/vis.js"));
  EXPECT_EQ(reply.result_int(), 200);
  EXPECT_TRUE(reply.body() == readFile(site_ / "bin" / "assets" / "dist" / "vis.js"));
}

TEST_F(ServeTest, AVanishingFileLeavesItServing) {
  const fs::path page = site_ / "maps" / "vanishing.htm";
  writeFile(page, "first");
  EXPECT_EQ(request(get("/pages/maps/vanishing.htm")).body(), "first");
  fs::remove(page);
  EXPECT_EQ(request(get("/pages/maps/vanishing.htm")).result_int(), 404);
  writeFile(page, "second, longer");
  EXPECT_EQ(request(get("/pages/maps/vanishing.htm")).body(), "second, longer");

  // A file too large to be held is read as it is sent: cut short and removed meanwhile.
  const fs::path large = site_ / "maps" / "large.js";
  writeFile(large, std::string(12 << 20, 'x'));
  {
    Client client(port_);
    client.send(get("/pages/maps/large.js"));
    char some[65536];
    asio::read(client.socket, asio::buffer(some));
    fs::resize_file(large, 1000);
    fs::remove(large);
    boost::system::error_code error;
    std::vector<char> rest(1 << 20);
    while (!error) client.socket.read_some(asio::buffer(rest), error);
  }
  EXPECT_EQ(request(get("/pages/maps/large.js")).result_int(), 404);
  EXPECT_EQ(request(get("/pages/maps/family.htm")).result_int(), 200);
}

// Faults: each gives one line on the error output, nothing served, and status 1.
struct FaultRun {
  int status;
  std::string out, err;
};

FaultRun runToFault(const fs::path& program, const std::vector<std::string>& arguments) {
  Process process;
  start(process, program, arguments);
  const int status = process.wait();
  return {status, process.out, process.err};
}

TEST_F(ServeTest, PortTakenIsOneLineAndStatus1) {
  asio::io_context io;
  tcp::acceptor taken(io, {asio::ip::make_address("127.0.0.1"), 0});
  const std::string address = "127.0.0.1:" + std::to_string(taken.local_endpoint().port());
  const FaultRun run = runToFault(program(), {"--listen", address});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tovrel-serve: cannot listen on " + address +
                         ": address in use (is tovrel-serve already running?)\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(ServeTest, MissingAssetsAreOneLineAndStatus1) {
  const fs::path alone = site_ / "alone";
  fs::create_directories(alone);
  fs::copy_file(program(), alone / "tovrel-serve", fs::copy_options::overwrite_existing);
  const FaultRun run = runToFault(alone / "tovrel-serve", {"--listen", "127.0.0.1:0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tovrel-serve: the asset tree is missing: no dist/vis.js in '" +
                         (alone / "assets").string() + "' or '" +
                         (site_ / "share/tovrel/assets").string() +
                         "' (reinstall tovrel, or build it again)\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(ServeTest, OtherFaultsAreOneLineAndStatus1) {
  writeFile(site_ / "family.lst", "#NODE\n");
  const std::string list = (site_ / "family.lst").string(),
                    page = (site_ / "maps" / "family.htm").string(),
                    missing = (site_ / "missing").string(), kNoSuch = "No such file or directory";
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } kFaults[] = {
      {{"--listen", "127.0.0.1:0", missing}, "cannot find: '" + missing + "': " + kNoSuch},
      {{"--listen", "127.0.0.1:0", "/dev/null"}, "not a list file or a folder: '/dev/null'"},
      // A page is no list file, and a path that is not there is told whatever comes with it.
      {{"--no-browser", "--listen", "127.0.0.1:0", page},
       "not a list file or a folder: '" + page + "'"},
      {{"--no-browser", "--listen", "127.0.0.1:0", list, missing + ".htm"},
       "cannot find: '" + missing + ".htm': " + kNoSuch},
      {{"--check", missing, list}, "cannot find: '" + missing + "': " + kNoSuch},
      {{"--check", list, missing + "/"}, "cannot find: '" + missing + "/': " + kNoSuch},
      {{"--check", list, ""}, "cannot find: '': " + kNoSuch},
      {{"--check", list, missing + ".lst"},
       "cannot read list file: '" + missing + ".lst': " + kNoSuch},
      {{"--listen", "0.0.0.0:8213"},
       "--listen will not listen on 0.0.0.0:8213: tovrel-serve serves this machine only "
       "(localhost, 127.0.0.1 or [::1]); a server for other people is set up with nginx, see "
       "the README"},
      {{"--listen", "192.168.1.10:80"}, ""},
      {{"--listen", "example.org:80"}, ""},
      {{"--listen", "[::]:80"}, ""},
      {{"--listen", "127.0.0.1"},
       "--listen needs ADDRESS:PORT, such as 127.0.0.1:8213, not '127.0.0.1'"},
      {{"--listen", "127.0.0.1:65536"}, ""},
      {{"--listen"}, "--listen needs ADDRESS:PORT, such as 127.0.0.1:8213"},
      {{"--frobnicate"}, "unknown option '--frobnicate' (see tovrel-serve --help)"},
  };
  for (const auto& fault : kFaults) {
    const FaultRun run = runToFault(program(), fault.arguments);
    const std::string shown = fault.arguments.back();
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_EQ(run.out, "") << shown;
    if (!fault.line.empty()) {
      EXPECT_EQ(run.err, "tovrel-serve: " + fault.line + "\n") << shown;
    } else {
      EXPECT_TRUE(run.err.starts_with("tovrel-serve: --listen ")) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

// A list file's name reaches the terminal through the banner and the findings: its controls
// are shown as "?", so that a name cannot retitle or clear the user's terminal.
TEST_F(ServeTest, AHostileListFileNameReachesTheTerminalScrubbed) {
  const fs::path folder = site_ / "hostile";
  fs::create_directories(folder);
  writeFile(folder / "\x1b]0;PWNED\a\x1b[2Jx\xc2\x9b.lst", "#NODE\n");
  Process process;
  start(process, program(), {"--listen", "127.0.0.1:0", "--no-browser", folder.string()});
  bool shown = false;
  for (auto until = std::chrono::steady_clock::now() + 30s;
       !shown && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    shown = process.stdoutText().find("Ctrl-C stops it.") != std::string::npos;
  }
  kill(process.pid, SIGINT);
  EXPECT_EQ(process.wait(), 0);
  EXPECT_TRUE(shown) << process.out;
  EXPECT_NE(process.out.find("  live page of " + (folder / "?]0;PWNED??[2Jx?.lst").string()),
            std::string::npos)
      << process.out;
  for (const char* control : {"\x1b", "\a", "\xc2\x9b"}) {
    EXPECT_EQ(process.out.find(control), std::string::npos) << process.out;
    EXPECT_EQ(process.err.find(control), std::string::npos) << process.err;
  }
}

TEST_F(ServeTest, CtrlCStopsItCleanly) {
  Process process;
  start(process, program(), {"--listen", "127.0.0.1:0", (site_ / "maps").string()});
  ASSERT_NE(firstLine(process).find("serving http://127.0.0.1:"), std::string::npos);
  kill(process.pid, SIGINT);
  EXPECT_EQ(process.wait(), 0);
  EXPECT_TRUE(process.out.ends_with("\ntovrel-serve: stopped\n")) << process.out;
  EXPECT_EQ(process.err, "");
}

}  // namespace
}  // namespace tovrel
