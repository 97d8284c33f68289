// tovrel-serve: publishes vis.js and folders of pages on this machine's loopback address, for
// the pages that tovrel2 and tovrel1 write.
//
//   tovrel-serve [--listen ADDRESS:PORT] [--no-browser] [--write] [LIST FILE | FOLDER...]
//   tovrel-serve --check LIST FILE | FOLDER...

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "serve/arguments.h"
#include "serve/asset_tree.h"
#include "serve/file_cache.h"
#include "serve/findings_report.h"
#include "serve/http_server.h"
#include "serve/index_page.h"
#include "serve/live_pages.h"
#include "serve/live_render.h"
#include "serve/platform.h"
#include "serve/request_path.h"
#include "serve/routes.h"
#include "system/browser.h"

#ifndef TOVREL_ASSET_BASE
#define TOVREL_ASSET_BASE "http://localhost:8213"
#endif

namespace tovrel {
namespace {

constexpr std::string_view kUsage =
    "usage: tovrel-serve [--listen ADDRESS:PORT] [--no-browser] [--write] [LIST FILE | FOLDER...]\n"
    "       tovrel-serve --check LIST FILE | FOLDER...\n"
    "Publishes vis.js for the pages of tovrel2 and tovrel1, and each FOLDER of pages under\n"
    "/pages/<folder name>/, on this machine only. ADDRESS is localhost, 127.0.0.1 (or another\n"
    "127.x.x.x) or [::1]; PORT 0 takes a free port. Without --listen: " TOVREL_ASSET_BASE
    ".\n"
    "Each LIST FILE, and each *.lst in a FOLDER, gets a live page that redraws whenever the\n"
    "list file is saved, at /live/<secret>/<name>.htm: the secret is new at each start and\n"
    "shown only in the banner. The first opens in the browser unless\n"
    "--no-browser is given. --write also writes the page beside the list file on every save,\n"
    "as tovrel2 does. The findings of each save are printed as \"family.lst:14: q9: invalid\n"
    "Target name\". --check prints them once for each list file and exits, with status 1\n"
    "when there are any.";

struct Fault {
  std::string line;
};

// A path or text as a message shows it: control characters as "?".
std::string shown(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

// "cannot find: 'x.htm': No such file or directory".
std::string faultLine(const Status& status) {
  std::string line = status.what + ": '" + shown(status.path) + "'";
  return status.reason.empty() ? line : line + ": " + status.reason;
}

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Where to listen, and the address the pages are to be opened at.
struct Listening {
  std::vector<tcp::endpoint> endpoints;
  bool ipv6Optional = false;  // "localhost": ::1 only where the machine has it
  std::string host;           // as the addresses printed show it
};

// ADDRESS:PORT of --listen or of the asset base, for loopback addresses only.
std::optional<Listening> parseListening(std::string_view text, std::string& why) {
  const size_t colon = text.rfind(':');
  const std::string_view port = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
  unsigned number = 0;
  const bool portOk =
      !port.empty() && port.size() <= 5 &&
      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      (number = static_cast<unsigned>(std::stoul(std::string(port)))) <= 65535;
  if (!portOk || host.empty()) {
    why = "needs ADDRESS:PORT, such as 127.0.0.1:8213, not '" + shown(text) + "'";
    return std::nullopt;
  }
  const auto portNumber = static_cast<unsigned short>(number);
  Listening listening;
  listening.host = std::string(host);
  if (host == "localhost") {
    listening.endpoints = {{asio::ip::make_address("127.0.0.1"), portNumber},
                           {asio::ip::make_address("::1"), portNumber}};
    listening.ipv6Optional = true;
    return listening;
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(std::string(host), error);
  if (!error && address.is_loopback()) {
    listening.endpoints = {{address, portNumber}};
    return listening;
  }
  why = "will not listen on " + shown(text) +
        ": tovrel-serve serves this machine only (localhost, 127.0.0.1 or [::1]); a server for "
        "other people is set up with nginx, see the README";
  return std::nullopt;
}

// The default: where the build's pages look for vis.js.
std::optional<Listening> assetBaseListening(std::string& why) {
  std::string_view base = TOVREL_ASSET_BASE;
  if (base.starts_with("http://")) {
    base.remove_prefix(7);
    std::string hostAndPort(base);
    const bool bracketed = hostAndPort.starts_with('[');
    const size_t close = hostAndPort.find(']');
    if (hostAndPort.rfind(':') == std::string::npos ||
        (bracketed && close != std::string::npos && hostAndPort.rfind(':') < close)) {
      hostAndPort += ":80";
    }
    std::optional<Listening> listening = parseListening(hostAndPort, why);
    if (listening) return listening;
  }
  why = "the pages of this build load vis.js from " TOVREL_ASSET_BASE
        ", which is not this machine: give --listen 127.0.0.1:PORT";
  return std::nullopt;
}

// The folders of the command line (sorted by sortArgument), each named by its last part, with a
// number for a name seen before ("maps", "maps-2").
std::vector<PublishedFolder> publishedFolders(const std::vector<std::string>& arguments) {
  std::vector<PublishedFolder> folders;
  for (const std::string& argument : arguments) {
    const std::filesystem::path given(std::u8string(argument.begin(), argument.end()));
    std::error_code error;
    PublishedFolder folder;
    folder.root = std::filesystem::canonical(given, error);
    if (error) throw Fault{"cannot read folder: '" + shown(argument) + "': " + error.message()};
    std::string base = utf8(folder.root.filename());
    if (!isServableSegment(base)) base = "folder";
    folder.name = base;
    for (int n = 2; std::any_of(folders.begin(), folders.end(),
                                [&](const PublishedFolder& f) { return f.name == folder.name; });
         ++n) {
      folder.name = base + "-" + std::to_string(n);
    }
    folders.push_back(std::move(folder));
  }
  return folders;
}

// "/live/<token>/family.htm".
std::string livePath(const LivePages& live, const LivePage& page) {
  return "/live/" + live.token + "/" + urlEncoded(page.name);
}

// The host as an address shows it: "localhost", "127.0.0.1", "[::1]".
std::string printedHost(const Listening& listening) {
  std::string host = listening.host;
  if (host.find(':') != std::string::npos && !host.starts_with('[')) host = "[" + host + "]";
  return host;
}

void printBanner(const Server& server, const Listening& listening,
                 const std::filesystem::path& assets, const std::vector<PublishedFolder>& folders,
                 const LivePages& live) {
  std::vector<std::string> on;
  for (const tcp::acceptor& acceptor : server.acceptors) {
    on.push_back(endpointText(acceptor.local_endpoint()));
  }
  const tcp::endpoint first = server.acceptors.front().local_endpoint();
  const std::string origin =
      "http://" + printedHost(listening) + ":" + std::to_string(first.port());
  std::string line = "tovrel-serve: serving " + origin + "/ on " + on.front();
  for (size_t i = 1; i < on.size(); ++i) line += " and " + on[i];
  printLine(stdout, line);
  printLine(stdout, "  " TOVREL_VIS_NAME " from " + utf8(assets) + ": " + origin +
                        "/Graph/vis/dist/vis.js");
  for (const PublishedFolder& folder : folders) {
    printLine(stdout, "  pages from " + utf8(folder.root) + ":");
    for (const std::string& page : pagesIn(folder.root)) {
      printLine(stdout,
                "    " + origin + "/pages/" + urlEncoded(folder.name) + "/" + urlEncoded(page));
    }
  }
  for (const std::unique_ptr<LivePage>& page : live.pages) {
    const std::string readAs = hasListFileName(page->listPath) ? "" : " (read as a list file)";
    printLine(stdout, "  live page of " + shown(page->listPath) + readAs + ": " + origin +
                          livePath(live, *page));
  }
  printLine(stdout, "  every page served: " + origin + "/");
  if (origin != TOVREL_ASSET_BASE) {
    printLine(stdout,
              "  note: pages of this build load vis.js from " TOVREL_ASSET_BASE ", not from here");
  }
  printLine(stdout, ownsConsoleWindow()
                        ? "Pages made by tovrel2 and tovrel1 draw only while this window is open: "
                          "closing it stops tovrel-serve."
                        : "Pages made by tovrel2 and tovrel1 draw only while tovrel-serve runs: "
                          "Ctrl-C stops it.");
}

// The findings of each list file, printed once; 1 when there are any, or a list file cannot
// be read.
int checkListFiles(const LivePages& live) {
  if (live.pages.empty()) throw Fault{"--check needs a list file or a folder of list files"};
  int status = 0;
  for (const std::unique_ptr<LivePage>& page : live.pages) {
    const LiveRender render = renderListFile(page->listPath, live.settings);
    if (!render.drawn) {
      printLine(stderr, "tovrel-serve: " + shown(render.notice));
      status = 1;
      continue;
    }
    for (const std::string& line : consoleLines(page->listPath, render.findings)) {
      printLine(stdout, line);
    }
    if (!render.findings.empty()) status = 1;
  }
  return status;
}

// The lines of the live pages, held while the banner is still to come, which they follow.
struct HeldLines {
  std::mutex mutex;
  bool holding = true;
  std::vector<std::string> lines;

  void print(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex);
    if (holding) {
      lines.emplace_back(line);
    } else {
      printLine(stdout, line);
    }
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& line : lines) printLine(stdout, line);
    lines.clear();
    holding = false;
  }
};

int serve(const std::vector<std::string>& arguments) {
  std::optional<std::string> listenText;
  std::vector<std::string> folderArguments;
  LivePages live;
  bool browser = true;
  bool options = true;
  bool check = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "--help" || argument == "-h")) {
      printLine(stdout, kUsage);
      return 0;
    } else if (options && argument == "--listen") {
      if (i + 1 == arguments.size())
        throw Fault{"--listen needs ADDRESS:PORT, such as 127.0.0.1:8213"};
      listenText = arguments[++i];
    } else if (options && argument.starts_with("--listen=")) {
      listenText = argument.substr(9);
    } else if (options && argument == "--no-browser") {
      browser = false;
    } else if (options && argument == "--write") {
      live.writePages = true;
    } else if (options && argument == "--check") {
      check = true;
    } else if (options && argument.starts_with("-") && argument.size() > 1) {
      throw Fault{"unknown option '" + shown(argument) + "' (see tovrel-serve --help)"};
    } else {
      const SortedArgument sorted = sortArgument(argument);
      if (!sorted.status.ok()) throw Fault{faultLine(sorted.status)};
      if (sorted.kind == ArgumentKind::kListFile) {
        addLivePage(live, argument);
        continue;
      }
      folderArguments.push_back(argument);
      for (const std::string& list : listFilesIn(argument)) addLivePage(live, list);
    }
  }

  if (check) return checkListFiles(live);
  live.token = newLiveToken();
  if (live.token.empty()) {
    throw Fault{
        "cannot make the secret part of the live pages' addresses: the system gives no "
        "random numbers"};
  }

  std::string why;
  std::optional<Listening> listening =
      listenText ? parseListening(*listenText, why) : assetBaseListening(why);
  if (!listening) throw Fault{listenText ? "--listen " + why : why};

  const std::filesystem::path programDir = programPath().parent_path();
  const std::optional<std::filesystem::path> assets = findAssetTree(programDir);
  if (!assets) {
    std::string looked;
    for (const std::filesystem::path& candidate : assetTreeCandidates(programDir)) {
      looked += (looked.empty() ? "'" : " or '") + utf8(candidate.lexically_normal()) + "'";
    }
    throw Fault{"the asset tree is missing: no dist/vis.js in " + looked +
                " (reinstall tovrel, or build it again)"};
  }
  const std::vector<PublishedFolder> folders = publishedFolders(folderArguments);

  prepareProcess();
  FileCache cache;
  Server server;
  server.routes = servedRoutes(*assets, folders, cache);
  server.routes.push_back(liveRoute(live, cache));
  server.logLine = [](std::string_view line) { printLine(stdout, line); };
  unsigned short port = 0;
  bool assetsElsewhere = false;
  for (tcp::endpoint endpoint : listening->endpoints) {
    if (port != 0) endpoint.port(port);  // localhost:0 takes the same free port twice
    const boost::system::error_code error = listenOn(server, endpoint);
    if (error && listening->ipv6Optional && endpoint.address().is_v6() &&
        error != asio::error::address_in_use) {
      continue;  // no ::1 on this machine
    }
    if (error == asio::error::address_in_use && !listenText && !live.pages.empty() &&
        server.acceptors.empty()) {
      assetsElsewhere = true;
      break;
    }
    if (error) throw Fault{listenFault(endpoint, error)};
    port = server.acceptors.back().local_endpoint().port();
  }
  if (assetsElsewhere) {
    // Another tovrel-serve, started with Windows say, serves the assets: the live pages still
    // load them from there, and are served from a port of this one's own.
    listening = Listening{{{asio::ip::make_address("127.0.0.1"), 0}}, false, "127.0.0.1"};
    if (const boost::system::error_code error = listenOn(server, listening->endpoints.front()))
      throw Fault{listenFault(listening->endpoints.front(), error)};
    printLine(stdout, "tovrel-serve: another tovrel-serve serves vis.js on " TOVREL_ASSET_BASE
                      "; the live pages load it from there and are served here");
  }
  // Before the first line, which tells a waiting script that a stop request will be heard.
  std::shared_ptr<void> stopWatch = watchStopRequests(server.io, [&server] { stopServer(server); });
  live.settings = {Edition::kSecond, TOVREL_ASSET_BASE};
  HeldLines held;
  live.logLine = [&held](std::string_view line) { held.print(line); };
  startLivePages(live);
  printBanner(server, *listening, *assets, folders, live);
  held.release();
  BrowserOpened opened;
  if (browser && !live.pages.empty()) {
    opened = openInBrowser("http://" + printedHost(*listening) + ":" +
                           std::to_string(server.acceptors.front().local_endpoint().port()) +
                           livePath(live, *live.pages.front()));
    // The address is in the banner; it is not printed again where a log would keep it.
    if (!opened.started) printLine(stdout, "tovrel-serve: cannot open the browser");
    live.firstServed = [&opened] { removeForwarder(opened.forwarder); };
  }
  runServer(server, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  stopLivePages(live);
  removeForwarder(opened.forwarder);
  printLine(stdout, "tovrel-serve: stopped");
  return 0;
}

}  // namespace
}  // namespace tovrel

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = tovrel::programArguments(argc, argv);
  try {
    return tovrel::serve(arguments);
  } catch (const tovrel::Fault& fault) {
    tovrel::printLine(stderr, "tovrel-serve: " + fault.line);
  } catch (const std::exception& error) {
    tovrel::printLine(stderr, std::string("tovrel-serve: ") + error.what());
  }
  if (tovrel::ownsConsoleWindow()) tovrel::waitBeforeClosing();
  return 1;
}
