// Runs tovrel-serve with a list file on a free loopback port: its live page against the page
// tovrel2 writes, and what the page's script is told when the list file changes, goes and
// comes back.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/draw_graph.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "serve/http/beast.h"
#include "serve/live/feed/envelope.h"
#include "serve/live/show/findings_report.h"
#include "serve/live/show/legend.h"
#include "serve/live/show/live_script.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/file_contents.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/web_socket_client.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

const std::string kFamily =
    "#CLASS\nPerson red box\n#RELATION\nparentOf null arrow 1\n#NODE\np1 Person Hong_Gildong\n"
    "p2 Person Hong_Pan\n#LINK\np2 p1 parentOf\n#END\n";

// Runs a program to its end.
int run(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  Process process;
  start(process, program, arguments);
  return process.wait();
}

// The port of the address the program printed, once it has printed its banner.
unsigned short portOf(Process& process) {
  // The port follows this marker directly, so stoi reads its digits and stops at whatever comes
  // after them.
  const std::string marker = "serving http://127.0.0.1:";
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    const std::string out = process.stdoutText();
    const size_t at = out.find(marker);
    // Waiting for "stops it" as well keeps the port from being read out of a half-printed banner,
    // where the digits could be cut short, and lets livePathOf() find the page addresses in the
    // same output.
    if (at != std::string::npos && out.find("stops it") != std::string::npos) {
      return static_cast<unsigned short>(std::stoi(out.substr(at + marker.size())));
    }
  }
  // 0 is no port a server can be reached on, so callers take it as "did not start" and assert
  // against it with the program's output as the message.
  return 0;
}

// The path of the live page of `list` that the banner gives, "/live/.../family.htm".
std::string livePathOf(Process& process, const std::string& list) {
  const std::string out = process.stdoutText();
  const size_t line = out.find("  live page of " + list);
  const size_t at = out.find("/live/", line);
  // Both searches are judged together: with no banner line for the list, `line` is npos, and the
  // search for "/live/" that starts there finds nothing either. The empty path is the sign of
  // failure.
  if (line == std::string::npos || at == std::string::npos) return "";
  // The path runs to the end of its line. When no line break follows, npos minus `at` is still
  // longer than the rest, so substr takes what there is.
  return out.substr(at, out.find('\n', at) - at);
}

// Opens a connection of its own for one GET and reads one whole answer with blocking calls, which
// is why the io_context is never run. A poll the server holds therefore holds the caller too.
// `target` is sent as it stands, so names must already be percent-encoded. A failed connect
// throws; a failed read is reported as a test failure and what had arrived is returned.
http::response<http::string_body> fetch(unsigned short port, const std::string& target) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), port});
  timeval time{40, 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, "localhost");
  http::write(socket, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  boost::system::error_code error;
  http::read(socket, buffer, response, error);
  EXPECT_FALSE(error) << target << ": " << error.message();
  return response;
}

// For targets that must answer 200. Another status is reported but the body is still returned, so
// the caller's own comparison runs as well and shows what came instead.
std::string get(unsigned short port, const std::string& target) {
  const http::response<http::string_body> response = fetch(port, target);
  EXPECT_EQ(response.result(), http::status::ok) << target;
  return response.body();
}

// For targets whose refusal is the point: fetch() accepts any status, where get() would report
// each one but 200 as a failure.
unsigned statusOf(unsigned short port, const std::string& target) {
  return fetch(port, target).result_int();
}

// An event of a live page, read as the page's script reads it; a discarded value when it is
// no JSON.
json eventOf(const std::string& text) { return json::parse(text, nullptr, false); }

// "graph 4", "missing 3", "same 1": an event's kind and version, to compare in one line.
std::string kindOf(const std::string& text) {
  const json event = eventOf(text);
  // Asked before the members are read, because operator[] on a const json must not be given a key
  // that is missing. Text that is no event comes back as a readable mismatch, cut to 200
  // characters, in place of an exception.
  if (!event.is_object() || !event.contains("kind") || !event.contains("version")) {
    return "no event: " + text.substr(0, 200);
  }
  // For example {"version":2,"kind":"graph"} becomes "graph 2".
  return event["kind"].get<std::string>() + " " + std::to_string(event["version"].get<long>());
}

// The start the page's script is given (tovrelLiveState); a discarded value when there is none.
json startOf(const std::string& page) {
  const std::string marker = "var tovrelLiveState = ";
  const size_t at = page.find(marker);
  if (at == std::string::npos) return json(json::value_t::discarded);
  // The first ";\n" is sure to lie behind the value: inside a JSON string a line break has to be
  // escaped, and outside strings JSON has no semicolon.
  const size_t end = page.find(";\n", at);
  return json::parse(page.substr(at + marker.size(), end - at - marker.size()), nullptr, false);
}

// The version a live page shows when it is served.
long versionOf(const std::string& page) {
  const json start = startOf(page);
  // value() throws on anything but an object, hence the test first. A page without a start and a
  // start without a version both give -1, which no test expects.
  return start.is_object() ? start.value("version", -1L) : -1;
}

// Gives each test a fresh folder with kFamily as its list file, and the means to start a server on
// it. A test declares its own Process, so that goes before the fixture and its folder do. The
// usual course is serve(), a check that the port is not 0, then requests to paths built from
// page_.
class LiveProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.path;
    list_ = dir_ / "family.lst";
    writeFile(list_, kFamily);
  }

  unsigned short serve(Process& server, std::vector<std::string> options = {}) {
    std::vector<std::string> arguments = {"--no-browser", "--listen", "127.0.0.1:0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(list_.string());
    start(server, TOVREL_SERVE_PATH, arguments);
    const unsigned short port = portOf(server);
    page_ = livePathOf(server, list_.string());
    return port;
  }

  // Declared first, and so destroyed last, after the paths that lead into it.
  TempFolder folder_;
  fs::path dir_, list_;
  std::string page_;  // the live page's path, as the banner gives it
};

// Builds the expected live page from two sources: the page tovrel2 writes, and the script made in
// this process from the same list text. The server's answer must equal the first with the second
// put in, byte for byte, for a good graph, a faulty one, an empty list and Korean names.
TEST_F(LiveProgramTest, TheLivePageIsTheConvertersPageAndTheScript) {
  const struct {
    std::string name, text;
  } kLists[] = {
      {"a graph", kFamily},
      {"the error graph", "#NODE\na X\n#LINK\na b r\n#END\n"},
      {"the notice graph", ""},
      {"Korean names", "#NODE\n가 사람 홍길동\n나 사람 홍판서\n#LINK\n나 가 부모\n#END\n"},
  };
  for (const auto& list : kLists) {
    writeFile(list_, list.text);
    ASSERT_EQ(run(TOVREL2_PATH, {list_.string()}), 0) << list.name;
    const std::string converted = readFile(dir_ / "family.htm");
    std::vector<PlacedFinding> findings;
    GraphModel model;
    makePage(list.text, list_.string(), {Edition::kSecond, TOVREL_ASSET_BASE}, &findings, &model);
    // The legend goes only with a graph free of findings; with even one finding the script gets
    // kNoLegend.
    const std::string legend = findings.empty() ? legendJson(model) : std::string(kNoLegend);
    const std::string findingsText = findingsJson(findings);
    // Version 1 is the state a server begins with, before any save.
    const Envelope start{.version = 1,
                         .kind = EnvelopeKind::kGraph,
                         .findings = findingsText,
                         .legend = legend,
                         .list = "family.lst"};
    // The converter's page has to go before the server starts: otherwise the check at the end of
    // the loop would find it and could not tell whether the server had written one.
    fs::remove(dir_ / "family.htm");
    Process server;
    const unsigned short port = serve(server);
    ASSERT_NE(port, 0) << server.stdoutText();
    // The last "</body>" is the real end of the body, even if the same text should occur earlier
    // in the page.
    const size_t body = converted.rfind("</body>");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(get(port, page_),
              converted.substr(0, body) + liveScript(start) + converted.substr(body))
        << list.name;
    EXPECT_FALSE(fs::exists(dir_ / "family.htm")) << "written without --write";
  }
}

// Follows one list file through versions 1 to 4: the start, a save, its removal and its return.
// The return counts as a new version although the content is that of version 2, because the
// "missing" state came between.
TEST_F(LiveProgramTest, ChangesRemovalAndReturnAreTold) {
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  // Held until the change: the script's next question is asked before the save.
  std::string changed;
  // The thread writes `changed` and the test reads it only after join(), so no lock is needed.
  // Nothing between here and the join may leave the test early, such as an ASSERT: destroying a
  // thread that is still joinable ends the whole program.
  std::thread waiter([&] { changed = get(port, page_ + ".events?since=1"); });
  // Time for the question to reach the server and be held there. Were the save first, the answer
  // would come at once and the held case would go untested.
  std::this_thread::sleep_for(300ms);
  // Puts a node in just before the links: the text up to "#LINK", the new line, "#LINK" again, and
  // the rest from 5 characters further on, the length of "#LINK".
  const std::string more = kFamily.substr(0, kFamily.find("#LINK")) + "p3 Person Hong_Sim\n#LINK" +
                           kFamily.substr(kFamily.find("#LINK") + 5);
  writeFile(list_, more);
  waiter.join();
  const std::string page = makePage(more, list_.string(), {Edition::kSecond, TOVREL_ASSET_BASE});
  const json event = eventOf(changed);
  ASSERT_EQ(kindOf(changed), "graph 2");
  EXPECT_EQ(event["findings"], json::parse(R"({"total":0,"rows":[]})"));
  EXPECT_EQ(event["legend"]["classes"][0]["name"], "Person");
  // The graph section: the page's, with the node that came.
  const std::string section = event["graph"].get<std::string>();
  // The event carries only a part of the page, which must occur unchanged in the page made from
  // the same list.
  EXPECT_NE(page.find(section), std::string::npos) << section;
  EXPECT_NE(section.find("id: 'p3'"), std::string::npos) << section;
  EXPECT_NE(get(port, page_).find("id: 'p3'"), std::string::npos);
  EXPECT_EQ(versionOf(get(port, page_)), 2);

  fs::rename(list_, dir_ / "family.old");
  // Compared as a whole object, so an extra member such as a graph or findings would fail it too.
  EXPECT_EQ(
      eventOf(get(port, page_ + ".events?since=2")),
      (json{{"version", 3}, {"kind", "missing"}, {"notice", "family.lst was removed or renamed"}}));
  fs::rename(dir_ / "family.old", list_);
  EXPECT_EQ(kindOf(get(port, page_ + ".events?since=3")), "graph 4");
  // Behind by one or more: told at once.
  EXPECT_EQ(kindOf(get(port, page_ + ".events?since=0")), "graph 4");
}

// The page's WebSocket of the live page at `path`, opened as a page of the server would
// open it; the status of the answer.
unsigned openFeed(WebSocketClient& socket, unsigned short port, const std::string& path) {
  // Host and Origin are built from the same address, which makes the request one from the server's
  // own page. The refused cases call open() themselves with another origin or path.
  const std::string host = "127.0.0.1:" + std::to_string(port);
  return socket.open(port, path + ".events", host, "http://" + host);
}

// The socket's counterpart of the polling test. The client sends the version it shows once, and
// each later version then arrives without a further question.
TEST_F(LiveProgramTest, ChangesComeOverOneWebSocketOfThePage) {
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  WebSocketClient socket;
  ASSERT_EQ(openFeed(socket, port, page_), 101u) << server.stdoutText();
  ASSERT_TRUE(socket.send("1"));
  const std::string more = kFamily.substr(0, kFamily.find("#LINK")) + "p3 Person Hong_Sim\n#LINK" +
                           kFamily.substr(kFamily.find("#LINK") + 5);
  writeFile(list_, more);
  // When nothing arrives, "nothing" stands in, and kindOf() turns that into the mismatch "no
  // event: nothing".
  const std::string changed = socket.receive().value_or("nothing");
  EXPECT_EQ(kindOf(changed), "graph 2");
  EXPECT_EQ(eventOf(changed)["findings"]["total"], 0);
  // Asked while the server is still at version 2, so both ways must give the same text, not merely
  // the same kind. After the rename below, the same question would be answered with version 3.
  EXPECT_EQ(changed, get(port, page_ + ".events?since=1")) << "the poll is told the same";
  // Every version after, on the same socket, without asking again.
  fs::rename(list_, dir_ / "family.old");
  EXPECT_EQ(
      eventOf(socket.receive().value_or("nothing")),
      (json{{"version", 3}, {"kind", "missing"}, {"notice", "family.lst was removed or renamed"}}));
  fs::rename(dir_ / "family.old", list_);
  EXPECT_EQ(kindOf(socket.receive().value_or("nothing")), "graph 4");
  // A page behind by one or more is told at once.
  WebSocketClient behind;
  ASSERT_EQ(openFeed(behind, port, page_), 101u);
  // Version 2 is two behind by now. The answer is the present state, "graph 4"; the "missing 3" in
  // between is not replayed.
  ASSERT_TRUE(behind.send("2"));
  EXPECT_EQ(kindOf(behind.receive().value_or("nothing")), "graph 4");
}

// Varies one thing at a time: the path with the right origin gives 404, the origin with the right
// path gives 403. The Host header is the same throughout, so the result can only come from the
// other two.
TEST_F(LiveProgramTest, AWebSocketOpensOnlyUnderTheSecretAddressForThePagesOfTheServer) {
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string host = "127.0.0.1:" + std::to_string(port), own = "http://" + host;
  // The path up to and including its last slash, "/live/<token>/", under which the files beside
  // the list file are reached.
  const std::string beside = page_.substr(0, page_.rfind('/') + 1);
  const struct {
    std::string target, origin;
    unsigned status;
  } kCases[] = {
      {page_ + ".events", own, 101},
      {"/live/family.htm.events", own, 404},
      {"/live/0123456789abcdef0123456789abcdef/family.htm.events", own, 404},
      {beside + "other.htm.events", own, 404},
      {page_ + ".events", "http://attacker.example", 403},
      {page_ + ".events", "http://127.0.0.1:1", 403},
      {page_ + ".events", "", 403},
  };
  for (const auto& c : kCases) {
    WebSocketClient socket;
    EXPECT_EQ(socket.open(port, c.target, host, c.origin), c.status) << c.target << " " << c.origin;
  }
}

// Beyond the bound a page is refused its socket, and polls instead; one that closes frees
// its place.
TEST_F(LiveProgramTest, OpenWebSocketsAreBoundedAndTheServerStillAnswers) {
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  std::vector<std::unique_ptr<WebSocketClient>> open;
  unsigned status = 101;
  // Ends at the first refusal. The 1000 only keeps the loop finite: if it were reached, status
  // would still be 101 and the check for 503 below would fail.
  while (status == 101 && open.size() < 1000) {
    open.push_back(std::make_unique<WebSocketClient>());
    status = openFeed(*open.back(), port, page_);
  }
  // The last client is the one that was refused; without it, `open` holds just the sockets that
  // got a place.
  open.pop_back();
  EXPECT_EQ(status, 503u) << open.size() << " open";
  EXPECT_GE(open.size(), 20u);
  EXPECT_NE(get(port, "/").find("<html"), std::string::npos);
  EXPECT_EQ(kindOf(get(port, page_ + ".events?since=0")), "graph 1");
  open.front()->close();
  // The server learns of the close in its own time, so a new socket may be refused for a while.
  // `again` lives for one round, which keeps refused attempts from piling up.
  for (auto until = std::chrono::steady_clock::now() + 30s;
       status != 101 && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(10ms)) {
    WebSocketClient again;
    status = openFeed(again, port, page_);
  }
  EXPECT_EQ(status, 101u);
}

// The file is read straight after the event, so the test relies on the page being written before
// its version is told. The second list has a finding, which shows that a faulty list gets its page
// too.
TEST_F(LiveProgramTest, WriteGivesThePageOfEachSaveBesideTheListFile) {
  Process server;
  const unsigned short port = serve(server, {"--write"});
  ASSERT_NE(port, 0) << server.stdoutText();
  const PageSettings settings{Edition::kSecond, TOVREL_ASSET_BASE};
  EXPECT_EQ(readFile(dir_ / "family.htm"), makePage(kFamily, list_.string(), settings));
  const std::string broken = kFamily.substr(0, kFamily.find("#END")) + "p1 nobody parentOf\n#END\n";
  writeFile(list_, broken);
  EXPECT_EQ(kindOf(get(port, page_ + ".events?since=1")), "graph 2");
  EXPECT_EQ(readFile(dir_ / "family.htm"), makePage(broken, list_.string(), settings));
}

// How often `line` stands on a line of its own in the program's output, once it is there.
size_t printed(Process& process, const std::string& line) {
  size_t count = 0;
  for (auto until = std::chrono::steady_clock::now() + 30s;
       count == 0 && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    // The line break put in front lets the very first line of output match the same pattern as the
    // others.
    const std::string out = "\n" + process.stdoutText();
    // The search goes on one character behind the last match, not behind its end, because
    // neighbouring lines share a line break: in "\nA\nA\n" the matches for "\nA\n" are at 0 and 2.
    // Skipping the whole match would miss the second.
    for (size_t at = out.find("\n" + line + "\n"); at != std::string::npos;
         at = out.find("\n" + line + "\n", at + 1)) {
      ++count;
    }
  }
  // Counts as soon as one line is there, so a repeat that is printed later goes unseen. A test
  // that wants to rule out repeats must first wait for something printed after them.
  return count;
}

TEST_F(LiveProgramTest, EachSaveWithNewFindingsPrintsThemAsEditorsReadThem) {
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string broken = kFamily.substr(0, kFamily.find("#END")) + "p1 nobody parentOf\n#END\n";
  writeFile(list_, broken);
  const std::string event = get(port, page_ + ".events?since=1");
  EXPECT_EQ(kindOf(event), "graph 2");
  EXPECT_EQ(eventOf(event)["findings"], json::parse(R"({"total":1,"rows":[{"place":"line 10",
      "what":"nobody: invalid Target name","node":"1","lines":["p1 nobody parentOf"]}]})"));
  EXPECT_EQ(eventOf(event)["legend"], json::parse(kNoLegend));
  const std::string list = list_.string();
  EXPECT_EQ(printed(server, list + ":10: nobody: invalid Target name"), 1u) << server.stdoutText();

  writeFile(list_, broken + "\n");  // the same findings in the same places
  writeFile(list_, "\n" + broken);  // one line further down
  EXPECT_EQ(kindOf(get(port, page_ + ".events?since=2")), "graph 3");
  EXPECT_EQ(printed(server, list + ":11: nobody: invalid Target name"), 1u) << server.stdoutText();
  EXPECT_EQ(printed(server, list + ":10: nobody: invalid Target name"), 1u) << server.stdoutText();

  writeFile(list_, kFamily);
  EXPECT_EQ(kindOf(get(port, page_ + ".events?since=3")), "graph 4");
  EXPECT_EQ(printed(server, list + ": no findings"), 1u) << server.stdoutText();
}

// The next event of the live page after `since` that `wanted` accepts, waiting up to 30 s;
// `since` becomes its version.
std::string eventWhere(unsigned short port, const std::string& page, std::uint64_t& since,
                       const std::function<bool(const std::string&)>& wanted) {
  // The time is looked at between questions only, so a poll the server holds can carry the wait
  // past it. A "same" answer leaves `since` as it was and the question is simply asked again.
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until;) {
    const std::string event = get(port, page + ".events?since=" + std::to_string(since));
    const json read = eventOf(event);
    if (!read.is_object() || !read["version"].is_number_unsigned()) return "no event: " + event;
    // Moved on before `wanted` is asked, so events it turns down are not fetched again, and the
    // caller's next search begins after the one returned.
    since = read["version"].get<std::uint64_t>();
    if (wanted(event)) return event;
  }
  return "no such event";
}

// Saves the list in six ways, one after another on the same server, and waits each time for the
// new label to appear in an event. The states in between, such as "missing" during a rename, may
// or may not be told, so they are passed over.
TEST_F(LiveProgramTest, EverySaveIsShownHoweverTheEditorWritesIt) {
  // Every save keeps the size: only the label of p2 changes, to another of eight letters.
  const auto labelled = [](const std::string& label) {
    std::string text = kFamily;
    // Starts from kFamily anew each time. All the labels used have eight letters ("Hong_Pan",
    // "Saved001", "Between0"), so the file's size can never give a save away.
    return text.replace(text.find("Hong_Pan"), 8, label);
  };
  using Save = std::function<void(const fs::path& list, const std::string& before,
                                  const std::string& after)>;
  const Save inPlace = [&](const fs::path& list, const std::string&, const std::string& after) {
    writeFile(list, labelled(after));
  };
  const struct {
    const char* name;
    Save save;
  } kSaves[] = {
      {"in place, as vim with backupcopy=yes", inPlace},
      {"renamed to a backup and written anew, as vim",
       [&](const fs::path& list, const std::string&, const std::string& after) {
         fs::rename(list, list.string() + "~");
         writeFile(list, labelled(after));
         fs::remove(list.string() + "~");
       }},
      {"a temporary file moved over it",
       [&](const fs::path& list, const std::string&, const std::string& after) {
         writeFile(list.string() + ".tmp", labelled(after));
         // An ASSERT inside the lambda ends only the lambda, not the test; the wait for the label
         // after it then fails as well.
         ASSERT_EQ(run("/bin/mv", {list.string() + ".tmp", list.string()}), 0);
       }},
      {"sed -i",
       [&](const fs::path& list, const std::string& before, const std::string& after) {
         ASSERT_EQ(run("/bin/sed", {"-i", "s/" + before + "/" + after + "/", list.string()}), 0);
       }},
      {"its time of change put back",
       [&](const fs::path& list, const std::string& before, const std::string& after) {
         // With size and time of change both as before, the save cannot be noticed by comparing
         // these two.
         const fs::file_time_type time = fs::last_write_time(list);
         inPlace(list, before, after);
         fs::last_write_time(list, time);
       }},
      {"twice within the time step of the file system",
       [&](const fs::path& list, const std::string& before, const std::string& after) {
         // "Between0" is never waited for: the server may show it or miss it, but the label
         // written last has to arrive.
         inPlace(list, before, "Between0");
         inPlace(list, before, after);
       }},
  };
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  std::uint64_t since = 1;
  std::string before = "Hong_Pan";
  // Numbers the labels "Saved001" to "Saved006", so an event left over from an earlier save cannot
  // be taken for the present one.
  for (int n = 0; const auto& save : kSaves) {
    const std::string after = "Saved00" + std::to_string(++n);
    save.save(list_, before, after);
    const std::string event = eventWhere(port, page_, since, [&](const std::string& event) {
      return event.find(after) != std::string::npos;
    });
    EXPECT_EQ(eventOf(event)["kind"], "graph") << save.name << "\n" << event;
    EXPECT_EQ(eventOf(event)["findings"]["total"], 0) << save.name << "\n" << event;
    // The next save has to know the label now in the file, because sed searches for it.
    before = after;
  }
}

// An editor that writes a save in two steps, or empties the file before it writes it: the
// page shows neither the first step's findings nor an empty graph.
TEST_F(LiveProgramTest, ASaveWrittenInTwoStepsShowsNothingOfItsFirstHalf) {
  // Adds a link from p1 to p2, the reverse of the one kFamily has, so that its presence in the
  // event shows that the second half was read.
  const std::string whole = kFamily.substr(0, kFamily.find("#END")) + "p1 p2 parentOf\n#END\n";
  const struct {
    const char* name;
    std::string first;
  } kFirstHalves[] = {
      {"cut inside a line", whole.substr(0, whole.rfind("parentOf") + 3)},  // "p1 p2 par"
      {"an empty file", ""},
  };
  for (const auto& half : kFirstHalves) {
    // Back to the first list before each server starts, since the round before left the whole save
    // in the file.
    writeFile(list_, kFamily);
    Process server;
    // Longer than the pause can last on a busy machine.
    const unsigned short port = serve(server, {"--findings-quiet", "10000"});
    ASSERT_NE(port, 0) << server.stdoutText();
    writeFile(list_, half.first);
    std::this_thread::sleep_for(300ms);
    writeFile(list_, whole);
    std::uint64_t since = 1;
    // Takes the first event, whatever it is. Had the first half been shown, it would have been
    // version 2 and this would return it, with its findings or its empty graph.
    const std::string event =
        eventWhere(port, page_, since, [](const std::string&) { return true; });
    EXPECT_EQ(kindOf(event), "graph 2") << half.name;
    EXPECT_EQ(eventOf(event)["findings"]["total"], 0) << half.name << "\n" << event;
    EXPECT_NE(eventOf(event)["graph"].get<std::string>().find("from: 'p1',\n\t\t\tto: 'p2'"),
              std::string::npos)
        << half.name << "\n"
        << event;
    // The first half's findings must not reach the terminal either; they would be printed with
    // "invalid" in them.
    EXPECT_EQ(server.stdoutText().find("invalid"), std::string::npos) << server.stdoutText();
  }
}

// The rest of the first line of the program's output that begins with `start`, once there is
// one; empty after 30 s.
std::string lineAfter(Process& process, const std::string& start) {
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    std::istringstream out(process.stdoutText());
    for (std::string line; std::getline(out, line);) {
      // getline reaches the end of the text only on a line without a line break, that is, one
      // still being written. Such a line is left for the next round, so no address is returned cut
      // short.
      if (line.starts_with(start) && !out.eof()) return line.substr(start.size());
    }
  }
  return "";
}

TEST_F(LiveProgramTest, AListFileAddedToAServedFolderGetsItsPageAndOneThatGoesIsSaidToBeGone) {
  Process server;
  // Started without serve(), which would pass the list file; here the folder itself is the
  // argument.
  start(server, TOVREL_SERVE_PATH, {"--no-browser", "--listen", "127.0.0.1:0", dir_.string()});
  const unsigned short port = portOf(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const fs::path added = dir_ / "added.lst";
  writeFile(added, kFamily);
  const std::string address =
      lineAfter(server, "tovrel-serve: new list file " + added.string() + ": live page at ");
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(address.starts_with(origin + "/live/")) << server.stdoutText();
  // What is left without the origin is the path, the form that get() and the event questions take.
  const std::string page = address.substr(origin.size());
  EXPECT_EQ(versionOf(get(port, page)), 1);
  // In the live pages' own list, under their secret address, and not on the public one.
  EXPECT_NE(get(port, page.substr(0, page.rfind('/'))).find("<a href=\"" + page + "\">"),
            std::string::npos);
  EXPECT_EQ(get(port, "/").find("added.htm"), std::string::npos);

  fs::remove(added);
  std::uint64_t since = 1;
  EXPECT_EQ(
      eventOf(eventWhere(port, page, since, [](const std::string&) { return true; })),
      (json{{"version", 2}, {"kind", "missing"}, {"notice", "added.lst was removed or renamed"}}));
  EXPECT_EQ(lineAfter(server, "tovrel-serve: added.lst "), "was removed or renamed")
      << server.stdoutText();
}

// Runs to its end instead of serving: status 0 without findings, 1 with them, and the output holds
// the lists in the order given. The first list ends its lines with "\r\n", which must show neither
// in the names nor in the line numbers. In the second the first bad byte follows the ten
// characters of "n1 Person ", hence column 11.
TEST_F(LiveProgramTest, CheckPrintsTheFindingsOnceAndTellsThemByItsStatus) {
  const auto check = [](const std::vector<std::string>& lists) {
    Process process;
    std::vector<std::string> arguments = {"--check"};
    arguments.insert(arguments.end(), lists.begin(), lists.end());
    start(process, TOVREL_SERVE_PATH, arguments);
    const int status = process.wait();
    return std::make_pair(status, process.out);
  };
  writeFile(dir_ / "broken.lst", "#NODE\r\nn1 Person A\r\nn1 Person B\r\n");
  writeFile(dir_ / "legacy.lst", "#NODE\nn1 Person \xB1\xE8\n");
  const std::string broken = (dir_ / "broken.lst").string(),
                    legacy = (dir_ / "legacy.lst").string();
  EXPECT_EQ(check({list_.string()}), std::make_pair(0, list_.string() + ": no findings\n"));
  EXPECT_EQ(check({broken, legacy}),
            std::make_pair(1, broken + ":2: n1: ID is not unique\n" + broken +
                                  ":3: n1: ID is not unique\n" + broken +
                                  ":2: Person: invalid Class name\n" + broken +
                                  ":3: Person: invalid Class name\n" + legacy +
                                  ":2:11: Encoding Error! enconding is Not UTF-8\n"));
}

// Holds the asset port with a bare listener that never accepts or answers, so the port being taken
// is all the server has to go by. It must then say so, serve its live pages on another port, and
// keep the asset address in them.
TEST_F(LiveProgramTest, WithTheAssetPortTakenItServesOnAPortOfItsOwn) {
  const std::string base = TOVREL_ASSET_BASE;
  const std::string prefix = "http://localhost:";
  if (!base.starts_with(prefix)) GTEST_SKIP() << "assets from " << base << ", not this machine";
  const auto assetPort = static_cast<unsigned short>(std::stoi(base.substr(prefix.size())));
  asio::io_context io;
  tcp::acceptor taken(io);
  boost::system::error_code error;
  taken.open(tcp::v4(), error);
  // Each step runs only if the one before it succeeded, so `error` keeps the first failure for the
  // check below.
  if (!error) taken.bind({asio::ip::make_address("127.0.0.1"), assetPort}, error);
  if (!error) taken.listen(asio::socket_base::max_listen_connections, error);
  // Taken by a tovrel-serve that a person left running, then that one serves the assets.
  if (error) GTEST_SKIP() << "port " << assetPort << " is in use";

  Process server;
  // Without the "--listen" that serve() passes, since the choice of a port is what is tested here.
  start(server, TOVREL_SERVE_PATH, {"--no-browser", list_.string()});
  const unsigned short port = portOf(server);
  page_ = livePathOf(server, list_.string());
  ASSERT_NE(port, 0) << server.stdoutText();
  EXPECT_NE(port, assetPort);
  EXPECT_TRUE(server.stdoutText().starts_with(
      "tovrel-serve: another tovrel-serve serves vis.js on " + base +
      "; the live pages load it from there and are served here\n"))
      << server.stdoutText();
  EXPECT_NE(get(port, page_).find("src='" + base + "/Graph/vis/dist/vis.js'"), std::string::npos);
}

TEST_F(LiveProgramTest, PicturesAndPagesBesideTheListFileAreServed) {
  fs::create_directories(dir_ / "pictures");
  writeFile(dir_ / "pictures" / "서울.jpg", "\xFF\xD8 not really a picture");
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string beside = page_.substr(0, page_.rfind('/') + 1);
  // The path is the UTF-8 name percent-encoded: %EC%84%9C is "서" and %EC%9A%B8 is "울". The server
  // has to decode it to find the file.
  EXPECT_EQ(get(port, beside + "pictures/%EC%84%9C%EC%9A%B8.jpg"), "\xFF\xD8 not really a picture");
}

// A name shown with its control characters as "?", as the banner shows it.
std::string shownName(std::string text) {
  for (char& c : text) {
    // Compared as unsigned, because the bytes of a UTF-8 name may be negative as char and would
    // all be below 0x20. "esc\x1B[2J.lst" becomes "esc?[2J.lst".
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return text;
}

// Serves all the names from one folder at once: characters with a meaning in URLs, HTML, shells or
// other file systems, a control character, and names without ".lst". For each one the address in
// the banner must open a page at version 1 and a working feed.
TEST_F(LiveProgramTest, AnyFileButAPageIsAListFileAndEveryOneGetsAnAddressThatOpens) {
  const struct {
    std::string name;
    bool readAs;  // named "(read as a list file)" in the banner
  } kLists[] = {
      {"FAMILY.LST", false},     {"notes.txt", true},        {"family", true},
      {"what?.lst", false},      {"a\"b.lst", false},        {"x|y.lst", false},
      {"col:on.lst", false},     {"star*.lst", false},       {"nul.lst", false},
      {".hidden.lst", false},    {"back\\slash.lst", false}, {"a<b>.lst", false},
      {"esc\x1B[2J.lst", false}, {"100% sure.lst", false},   {"con.txt", true},
      {"trailing. .lst", false},
  };
  std::vector<std::string> arguments = {"--no-browser", "--listen", "127.0.0.1:0"};
  for (const auto& list : kLists) {
    writeFile(dir_ / list.name, kFamily);
    arguments.push_back((dir_ / list.name).string());
  }
  Process server;
  start(server, TOVREL_SERVE_PATH, arguments);
  const unsigned short port = portOf(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string out = server.stdoutText();
  for (const auto& list : kLists) {
    const std::string shown = shownName((dir_ / list.name).string());
    // The colon stands right behind the name or the note, so the line also fails when a list is
    // wrongly marked as "read as a list file".
    const std::string line = "  live page of " + shown +
                             (list.readAs ? " (read as a list file)" : "") +
                             ": http://127.0.0.1:" + std::to_string(port) + "/live/";
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    const std::string page = livePathOf(server, shown);
    ASSERT_FALSE(page.empty()) << list.name;
    EXPECT_EQ(versionOf(get(port, page)), 1) << list.name;
    EXPECT_EQ(kindOf(get(port, page + ".events?since=0")), "graph 1") << list.name;
  }
}

}  // namespace
}  // namespace tovrel

namespace tovrel {
namespace {

// The secret part of a live page's path, "/live/<token>/family.htm".
std::string tokenOf(const std::string& livePath) {
  // "/live/" has 6 characters, so "/live/ab12/family.htm" gives "ab12". The path must be one that
  // livePathOf() found: for its empty answer substr throws.
  const size_t start = std::string("/live/").size();
  return livePath.substr(start, livePath.find('/', start) - start);
}

TEST_F(LiveProgramTest, LiveAddressesNeedTheSecretOfTheRun) {
  Process first, second;
  const unsigned short port = serve(first);
  ASSERT_NE(port, 0) << first.stdoutText();
  // Taken before the second serve(), which puts the other server's path into page_.
  const std::string token = tokenOf(page_);
  ASSERT_NE(serve(second), 0) << second.stdoutText();
  const std::string other = tokenOf(page_);
  EXPECT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  EXPECT_NE(token, other);
  fs::create_directories(dir_ / "pictures");
  writeFile(dir_ / "pictures" / "seoul.jpg", "\xFF\xD8 not really a picture");
  EXPECT_EQ(statusOf(port, "/live/" + token + "/family.htm"), 200u);
  // The live pages' own list is behind the secret too.
  EXPECT_NE(get(port, "/live/" + token).find("/live/" + token + "/family.htm"), std::string::npos);
  std::string upper = token;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The plain literals are wrapped in std::string because a braced list in a range-for needs
  // elements of one type. The targets leave out the token, use the other run's, change its case or
  // length, or put it in the wrong place.
  for (const std::string& target :
       {std::string("/live/family.htm"), std::string("/live/family.htm.events?since=0"),
        std::string("/live/pictures/seoul.jpg"), "/live/" + other + "/family.htm",
        "/live/" + upper + "/family.htm", "/live/" + token.substr(1) + "/family.htm",
        "/live/" + token + "0/family.htm", "/live/" + token + "/", "/live/" + other,
        "/live/x/" + token + "/family.htm", "/" + token + "/family.htm"}) {
    EXPECT_EQ(statusOf(port, target), 404u) << target;
  }
  const std::string index = get(port, "/");
  EXPECT_EQ(index.find(token), std::string::npos) << index;
  EXPECT_EQ(index.find("/live/"), std::string::npos) << index;
}

// A file beside the list is served for one of two reasons: it is of a kind that pages load, such
// as a picture or a style sheet, or the graph names it, as it does linked.pdf and pan.bin. Hidden
// files and folders are refused even with the ending of a page or picture.
TEST_F(LiveProgramTest, BesideTheListFileOnlyWhatAPageLoadsAndWhatItsGraphNames) {
  const std::string linked = kFamily.substr(0, kFamily.find("#LINK")) +
                             "p3 Person Hong_Sim docs/linked.pdf\np4 Person Pan null "
                             "pictures/pan.bin 2\n#LINK" +
                             kFamily.substr(kFamily.find("#LINK") + 5);
  writeFile(list_, linked);
  const char* kServed[] = {"pictures/seoul.jpg", "pages/hong.html", "style.css", "docs/linked.pdf",
                           "pictures/pan.bin"};
  const char* kRefused[] = {"taxes.pdf",      "private/notes.txt", "id_rsa",      "family.lst",
                            "docs/other.pdf", ".hidden/x.png",     ".git/config", "pages/.x.htm"};
  for (const char* name : kServed) {
    fs::create_directories((dir_ / name).parent_path());
    // Each file holds its own name, so the body of the answer shows that the right file was
    // served.
    writeFile(dir_ / name, name);
  }
  for (const char* name : kRefused) {
    fs::create_directories((dir_ / name).parent_path());
    // family.lst is among the refused names but is the list being served, so it must not be
    // overwritten with its own name.
    if (!fs::exists(dir_ / name)) writeFile(dir_ / name, name);
  }
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string beside = page_.substr(0, page_.rfind('/') + 1);
  for (const char* name : kServed) EXPECT_EQ(get(port, beside + name), name);
  for (const char* name : kRefused) EXPECT_EQ(statusOf(port, beside + name), 404u) << name;

  // Once the graph no longer names it, the file is no longer served.
  writeFile(list_, kFamily);
  // Waits until the server has taken in the new list; asked earlier, linked.pdf might still be
  // served by the old graph.
  EXPECT_EQ(kindOf(get(port, page_ + ".events?since=1")), "graph 2");
  EXPECT_EQ(statusOf(port, beside + "docs/linked.pdf"), 404u);
  EXPECT_EQ(get(port, beside + "pictures/seoul.jpg"), "pictures/seoul.jpg");
}

// Puts a script named xdg-open first on the PATH, where the server finds it in place of the real
// one. What the server passes must be the path of a file, without the token in it, and the file
// sends the browser on to the live page.
TEST_F(LiveProgramTest, TheBrowserIsSentThroughAFileOnlyTheUserCanRead) {
  // An xdg-open of the test's own, which tells what it was given and how it could be read.
  const fs::path bin = dir_ / "bin", told = dir_ / "told.txt";
  fs::create_directories(bin);
  // Writes to "told.txt.part" and renames it at the end, so once told.txt exists it is complete.
  // Its lines are the argument, the mode of the file, the mode of its folder, then the file's
  // content.
  writeFile(bin / "xdg-open",
            "#!/bin/sh\n{ echo \"$1\"; stat -c %a \"$1\" \"$(dirname \"$1\")\"; cat \"$1\"; } "
            ">\"" +
                told.string() + ".part\" && mv \"" + told.string() + ".part\" \"" + told.string() +
                "\"\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  // Set before the start, as a child gets the environment of that moment, and put back once the
  // banner is out. The old value was copied first, since setenv may invalidate what getenv
  // returned.
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  Process server;
  start(server, TOVREL_SERVE_PATH, {"--listen", "127.0.0.1:0", list_.string()});
  const unsigned short port = portOf(server);
  setenv("PATH", path.c_str(), 1);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string address =
      "http://127.0.0.1:" + std::to_string(port) + livePathOf(server, list_.string());
  for (auto until = std::chrono::steady_clock::now() + 30s;
       !fs::exists(told) && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(10ms)) {
  }
  std::istringstream lines(readFile(told));
  std::string forwarder, fileMode, folderMode;
  std::getline(lines, forwarder);
  std::getline(lines, fileMode);
  std::getline(lines, folderMode);
  EXPECT_EQ(forwarder.find(tokenOf(livePathOf(server, list_.string()))), std::string::npos)
      << forwarder;
  EXPECT_EQ(fileMode, "600");
  EXPECT_EQ(folderMode, "700");
  EXPECT_NE(lines.str().find("url=" + address + "'"), std::string::npos) << lines.str();
  // Gone once the page has been asked for.
  get(port, livePathOf(server, list_.string()));
  for (auto until = std::chrono::steady_clock::now() + 30s;
       fs::exists(forwarder) && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(10ms)) {
  }
  EXPECT_FALSE(fs::exists(forwarder)) << forwarder;
  EXPECT_FALSE(fs::exists(fs::path(forwarder).parent_path())) << forwarder;
}

// The live page, its feed and the files beside it are for the page itself: nothing of them
// goes to another origin, as a referrer or a frame or a resource.
TEST_F(LiveProgramTest, ThePageKeepsItsAddressToItself) {
  writeFile(dir_ / "seoul.jpg", "jpeg");
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string beside = page_.substr(0, page_.rfind('/') + 1);
  // The page, its feed, a file beside it and the list of live pages, whose path is `beside`
  // without its last slash. The feed is asked with since=0 so that it answers at once.
  for (const std::string& target : {page_, page_ + ".events?since=0", beside + "seoul.jpg",
                                    beside.substr(0, beside.size() - 1)}) {
    const auto reply = fetch(port, target);
    EXPECT_EQ(reply.result_int(), 200) << target;
    EXPECT_EQ(reply["Referrer-Policy"], "no-referrer") << target;
    EXPECT_EQ(reply["Content-Security-Policy"], "frame-ancestors 'none'") << target;
    EXPECT_EQ(reply["Cross-Origin-Resource-Policy"], "same-origin") << target;
  }
}

// The browser that xdg-open starts may outlive tovrel-serve: it must hold neither its port
// nor anything else of it. The test's xdg-open lists what it was given.
TEST_F(LiveProgramTest, TheBrowserGetsNothingOfTheServer) {
  const fs::path bin = dir_ / "bin", listed = dir_ / "listed.txt";
  fs::create_directories(bin);
  // The link makes the helper program answer to the name xdg-open; the environment variable set
  // below tells it where to write its list.
  fs::create_symlink(TOVREL_LIST_DESCRIPTORS, bin / "xdg-open");
  const std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  setenv("TOVREL_DESCRIPTOR_LIST", listed.c_str(), 1);
  Process server;
  start(server, TOVREL_SERVE_PATH, {"--listen", "127.0.0.1:0", list_.string()});
  const unsigned short port = portOf(server);
  setenv("PATH", path.c_str(), 1);
  unsetenv("TOVREL_DESCRIPTOR_LIST");
  ASSERT_NE(port, 0) << server.stdoutText();
  for (auto until = std::chrono::steady_clock::now() + 30s;
       !fs::exists(listed) && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(10ms)) {
  }
  std::istringstream lines(readFile(listed));
  std::vector<std::string> descriptors;
  std::string ignored, blocked, session, process;
  for (std::string line; std::getline(lines, line);) {
    // The four other prefixes are each 8 characters long with their space, hence substr(8).
    if (line.starts_with("fd ")) descriptors.push_back(line);
    if (line.starts_with("ignored ")) ignored = line.substr(8);
    if (line.starts_with("blocked ")) blocked = line.substr(8);
    if (line.starts_with("session ")) session = line.substr(8);
    if (line.starts_with("process ")) process = line.substr(8);
  }
  EXPECT_EQ(descriptors,
            (std::vector<std::string>{"fd 0 /dev/null", "fd 1 /dev/null", "fd 2 /dev/null"}))
      << lines.str();
  // glibc's posix_spawn leaves its own two signals, 32 and 33, ignored in every child.
  const unsigned long long kLibcSignals = 3ull << 31;
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & ~kLibcSignals, 0u)
      << ignored << ": tovrel-serve ignores SIGPIPE; the browser must not";
  EXPECT_EQ(blocked, "0000000000000000");
  // A session of its own: the Ctrl-C that stops tovrel-serve in its terminal leaves it be.
  EXPECT_EQ(session, process);
  EXPECT_NE(session, std::to_string(getsid(server.pid)));
}

}  // namespace
}  // namespace tovrel

namespace tovrel {
namespace {

// The sockets that a process has open, from /proc.
size_t socketsOf(pid_t pid) {
  size_t count = 0;
  std::error_code error;
  // The error_code forms keep a process that has ended, or a descriptor closed between listing and
  // reading, from throwing; such an entry is just not counted. The links of sockets read
  // "socket:[number]".
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && it != end; it.increment(error)) {
    std::error_code unreadable;
    if (fs::read_symlink(it->path(), unreadable).string().starts_with("socket:")) ++count;
  }
  return count;
}

// Two loads on the held polls: 20000 clients that leave at once, then 600 that stay. The number of
// sockets must come back near the first count after the one and stay bounded after the other, with
// the server still answering.
TEST_F(LiveProgramTest, AbandonedAndCrowdingPollsHoldFewSockets) {
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const std::string poll = "GET " + page_ + ".events?since=1 HTTP/1.1\r\nHost: localhost\r\n\r\n";
  // How many are open at once while a flood is taken in depends on how far the server's
  // threads lag behind its accepts; what is open once it is taken in does not.
  const auto settlesAtMost = [&](size_t most) {
    size_t open = socketsOf(server.pid);
    for (auto until = std::chrono::steady_clock::now() + 30s;
         open > most && std::chrono::steady_clock::now() < until; open = socketsOf(server.pid)) {
      std::this_thread::sleep_for(50ms);
    }
    // The last count is returned, not a yes or no, so a failed check shows how many sockets were
    // open.
    return open;
  };
  // Counted before any client connects, so the bounds below do not depend on how many sockets the
  // server needs for itself.
  const size_t listening = socketsOf(server.pid);
  // Polls sent and left at once, from ten source addresses, so that the closed connections
  // of this end, which wait a minute before their ports are free, use none up.
  asio::io_context io;
  for (int i = 0; i < 20000; ++i) {
    tcp::socket socket(io);
    socket.open(tcp::v4());
    socket.bind({asio::ip::make_address_v4("127.0.0." + std::to_string(2 + i % 10)), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(socket, asio::buffer(poll));
  }
  // Each is dropped when its client is seen to have gone, none kept until room is needed.
  EXPECT_LE(settlesAtMost(listening + 10), listening + 10);
  // Polls that stay, more of them than are held: the oldest are told "same".
  std::vector<std::unique_ptr<tcp::socket>> staying;
  // Kept in the vector so that they stay open: the first, which has waited longest, must be
  // answered to make room for later ones, though nothing has changed.
  for (int i = 0; i < 600; ++i) {
    staying.push_back(std::make_unique<tcp::socket>(io));
    staying.back()->connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(*staying.back(), asio::buffer(poll));
  }
  timeval time{40, 0};
  setsockopt(staying.front()->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
  beast::flat_buffer buffer;
  http::response<http::string_body> same;
  boost::system::error_code error;
  http::read(*staying.front(), buffer, same, error);
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(eventOf(same.body()), (json{{"version", 1}, {"kind", "same"}}));
  EXPECT_EQ(versionOf(get(port, page_)), 1);
  // The held ones: a few hundred, never more.
  EXPECT_LE(settlesAtMost(listening + 300), listening + 300);
}

// Every descriptor of the server, its listening sockets and connections of each kind among
// them, is closed in any program it starts, whatever starts it.
TEST_F(LiveProgramTest, EveryDescriptorIsCloseOnExec) {
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  asio::io_context io;
  tcp::socket idle(io), held(io);
  idle.connect({asio::ip::make_address("127.0.0.1"), port});
  held.connect({asio::ip::make_address("127.0.0.1"), port});
  const std::string poll = "GET " + page_ + ".events?since=1 HTTP/1.1\r\nHost: localhost\r\n\r\n";
  asio::write(held, asio::buffer(poll));
  WebSocketClient socket;
  ASSERT_EQ(openFeed(socket, port, page_), 101u) << server.stdoutText();
  EXPECT_NE(get(port, page_).find("</body>"), std::string::npos);
  const size_t sockets = socketsOf(server.pid);
  EXPECT_GE(sockets, 4u);  // listening, idle, held, the WebSocket

  std::vector<std::string> inherited;
  const fs::path fds = "/proc/" + std::to_string(server.pid) + "/fdinfo";
  for (const fs::directory_entry& entry : fs::directory_iterator(fds)) {
    const int fd = std::stoi(entry.path().filename().string());
    std::ifstream info(entry.path());
    std::string line;
    while (std::getline(info, line) && !line.starts_with("flags:")) {
    }
    // The value is octal, so the first octal digit after "flags:" is where it starts, and base 8
    // is needed to compare it with O_CLOEXEC.
    const unsigned long flags = std::stoul(line.substr(line.find_first_of("01234567")), nullptr, 8);
    // 0, 1 and 2 are left out: they are the standard streams, which a started program is meant to
    // have.
    if (fd > 2 && (flags & O_CLOEXEC) == 0) {
      std::error_code unreadable;
      inherited.push_back(
          std::to_string(fd) + " " +
          fs::read_symlink("/proc/" + std::to_string(server.pid) + "/fd/" + std::to_string(fd),
                           unreadable)
              .string());
    }
  }
  // The list is compared, not its size, so a failure names the number and target of each
  // descriptor that would be passed on.
  EXPECT_EQ(inherited, std::vector<std::string>{});
}

TEST_F(LiveProgramTest, OutOfDescriptorsIsToldOnceAndOverWhenOneIsFree) {
  // UBSan's checks open files of their own, and end the program when they cannot.
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  Process server;
  const unsigned short port = serve(server);
  ASSERT_NE(port, 0) << server.stdoutText();
  const rlimit few{32, 32};
  // Lowered only once the server runs. Descriptors already open stay open; new ones fail as soon
  // as no number below 32 is free.
  ASSERT_EQ(prlimit(server.pid, RLIMIT_NOFILE, &few, nullptr), 0);
  const std::string poll = "GET " + page_ + ".events?since=1 HTTP/1.1\r\nHost: localhost\r\n\r\n";
  asio::io_context io;
  std::vector<std::unique_ptr<tcp::socket>> polls;
  const std::string told = "cannot accept connections: Too many open files";
  // Each round adds one held poll. Connecting goes on working even when the server can accept no
  // more, since the kernel completes connections into the listening queue, so an error here is a
  // real one.
  for (auto until = std::chrono::steady_clock::now() + 30s;
       server.stdoutText().find(told) == std::string::npos &&
       std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(10ms)) {
    polls.push_back(std::make_unique<tcp::socket>(io));
    boost::system::error_code error;
    polls.back()->connect({asio::ip::make_address("127.0.0.1"), port}, error);
    if (!error) asio::write(*polls.back(), asio::buffer(poll), error);
    ASSERT_FALSE(error) << error.message() << "\n" << server.stdoutText() << server.errText();
  }
  ASSERT_NE(server.stdoutText().find(told), std::string::npos) << server.stdoutText();
  std::this_thread::sleep_for(200ms);  // while it is still out of them
  // Closes all the polls at once, which gives the server its descriptors back; the page request
  // after it shows that it accepts again.
  polls.clear();
  EXPECT_EQ(versionOf(get(port, page_)), 1);
  const std::string out = server.stdoutText();
  // First and last occurrence being the same means the message stands there once, although the
  // shortage lasted through the sleep above.
  EXPECT_EQ(out.find(told), out.rfind(told)) << out;
}

}  // namespace
}  // namespace tovrel
