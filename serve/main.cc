// tovrel-serve: publishes vis.js and folders of pages on this machine's loopback address, for
// the pages that tovrel2 and tovrel1 write.
//
//   tovrel-serve [--listen ADDRESS:PORT] [--no-browser] [--write] [LIST FILE | FOLDER...]
//   tovrel-serve --check LIST FILE | FOLDER...

#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "serve/asset_tree.h"
#include "serve/http/file_cache.h"
#include "serve/http/http_server.h"
#include "serve/http/index_page.h"
#include "serve/http/request_path.h"
#include "serve/http/routes.h"
#include "serve/live/arguments.h"
#include "serve/live/findings_report.h"
#include "serve/live/live_pages.h"
#include "serve/live/live_render.h"
#include "system/arguments.h"
#include "system/browser.h"
#include "system/console.h"
#include "system/files.h"
#include "system/process.h"
#include "system/status.h"
#include "system/stop_requests.h"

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
    "when there are any. A save that brings findings to a page without any is shown once the\n"
    "list file has been left alone for --findings-quiet MILLISECONDS more (500), so that the\n"
    "first half of a save is not shown as faults.";

// The command line, parsed before anything starts.
struct Options {
  bool help = false;
  std::optional<std::string> listen;  // ADDRESS:PORT of --listen
  bool browser = true;
  bool writePages = false;
  bool check = false;
  std::optional<std::chrono::milliseconds> findingsQuiet;
  std::vector<std::string> listFiles;  // given, and those of the folders, in that order
  std::vector<std::string> folders;
};

// The number of milliseconds of an option, up to an hour.
Status parseMilliseconds(std::string_view text, std::chrono::milliseconds& time) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      number > 3600000) {
    return fault("--findings-quiet needs MILLISECONDS up to 3600000, not '" + std::string(text) +
                 "'");
  }
  time = std::chrono::milliseconds(number);
  return {};
}

Status parseOptions(const std::vector<std::string>& arguments, Options& options) {
  bool optionsEnded = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool option = !optionsEnded && argument.starts_with("-") && argument.size() > 1;
    if (option && argument == "--") {
      optionsEnded = true;
    } else if (option && (argument == "--help" || argument == "-h")) {
      options.help = true;
      return {};
    } else if (option && argument == "--listen") {
      if (i + 1 == arguments.size()) {
        return fault("--listen needs ADDRESS:PORT, such as 127.0.0.1:8213");
      }
      options.listen = arguments[++i];
    } else if (option && argument.starts_with("--listen=")) {
      options.listen = argument.substr(9);
    } else if (option && argument == "--no-browser") {
      options.browser = false;
    } else if (option && argument == "--write") {
      options.writePages = true;
    } else if (option && argument == "--findings-quiet") {
      if (i + 1 == arguments.size()) {
        return fault("--findings-quiet needs MILLISECONDS, such as 500");
      }
      options.findingsQuiet.emplace();
      if (Status read = parseMilliseconds(arguments[++i], *options.findingsQuiet); !read.ok()) {
        return read;
      }
    } else if (option && argument == "--check") {
      options.check = true;
    } else if (option) {
      return fault("unknown option '" + argument + "' (see tovrel-serve --help)");
    } else if (const SortedArgument sorted = sortArgument(argument); !sorted.status.ok()) {
      return sorted.status;
    } else if (sorted.kind == ArgumentKind::kListFile) {
      options.listFiles.push_back(argument);
    } else {
      options.folders.push_back(argument);
      for (const std::string& list : listFilesIn(argument)) options.listFiles.push_back(list);
    }
  }
  return {};
}

// Where to listen, and the address the pages are to be opened at.
struct Listening {
  std::vector<tcp::endpoint> endpoints;
  bool ipv6Optional = false;  // "localhost": ::1 only where the machine has it
  std::string host;           // as the addresses printed show it
};

// ADDRESS:PORT of --listen or of the asset base, for loopback addresses only.
Status parseListening(std::string_view text, Listening& listening) {
  const size_t colon = text.rfind(':');
  const std::string_view port = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
  unsigned number = 0;
  const bool portOk =
      !port.empty() && port.size() <= 5 &&
      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      (number = static_cast<unsigned>(std::stoul(std::string(port)))) <= 65535;
  if (!portOk || host.empty()) {
    return fault("--listen needs ADDRESS:PORT, such as 127.0.0.1:8213, not '" + std::string(text) +
                 "'");
  }
  const auto portNumber = static_cast<unsigned short>(number);
  listening.host = std::string(host);
  if (host == "localhost") {
    listening.endpoints = {{asio::ip::make_address("127.0.0.1"), portNumber},
                           {asio::ip::make_address("::1"), portNumber}};
    listening.ipv6Optional = true;
    return {};
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(std::string(host), error);
  if (!error && address.is_loopback()) {
    listening.endpoints = {{address, portNumber}};
    return {};
  }
  return fault("--listen will not listen on " + std::string(text) +
               ": tovrel-serve serves this machine only (localhost, 127.0.0.1 or [::1]); a "
               "server for other people is set up with nginx, see the README");
}

// The default: where the build's pages look for vis.js.
Status assetBaseListening(Listening& listening) {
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
    if (parseListening(hostAndPort, listening).ok()) return {};
  }
  return fault("the pages of this build load vis.js from " TOVREL_ASSET_BASE
               ", which is not this machine: give --listen 127.0.0.1:PORT");
}

// The folders of the command line (sorted by sortArgument), each named by its last part, with
// a number for a name seen before ("maps", "maps-2").
Status publishFolders(const std::vector<std::string>& arguments,
                      std::vector<PublishedFolder>& folders) {
  for (const std::string& argument : arguments) {
    PublishedFolder folder;
    if (Status read = resolvePath(fileNamed(argument, FileRole::kFolder), folder.root);
        !read.ok()) {
      return read;
    }
    std::string base = utf8FromPath(folder.root.filename());
    if (!isServableSegment(base)) base = "folder";
    folder.name = base;
    for (int n = 2; std::any_of(folders.begin(), folders.end(),
                                [&](const PublishedFolder& f) { return f.name == folder.name; });
         ++n) {
      folder.name = base + "-" + std::to_string(n);
    }
    folders.push_back(std::move(folder));
  }
  return {};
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

// "http://127.0.0.1:8213", where the server is to be opened.
std::string originOf(const Server& server, const Listening& listening) {
  return "http://" + printedHost(listening) + ":" +
         std::to_string(server.endpoints().front().port());
}

void printBanner(const Server& server, const Listening& listening,
                 const std::filesystem::path& assets, const std::vector<PublishedFolder>& folders,
                 const LivePages& live) {
  std::vector<std::string> on;
  const std::vector<tcp::endpoint> endpoints = server.endpoints();
  for (const tcp::endpoint& endpoint : endpoints) on.push_back(endpointText(endpoint));
  const std::string origin = originOf(server, listening);
  std::string line = "tovrel-serve: serving " + origin + "/ on " + on.front();
  for (size_t i = 1; i < on.size(); ++i) line += " and " + on[i];
  printLine(stdout, line);
  printLine(stdout, "  " TOVREL_VIS_NAME " from " + utf8FromPath(assets) + ": " + origin +
                        "/Graph/vis/dist/vis.js");
  for (const PublishedFolder& folder : folders) {
    printLine(stdout, "  pages from " + utf8FromPath(folder.root) + ":");
    for (const std::string& page : pagesIn(folder.root)) {
      printLine(stdout,
                "    " + origin + "/pages/" + urlEncoded(folder.name) + "/" + urlEncoded(page));
    }
  }
  for (const LivePage* page : live.pages.now()) {
    const std::string readAs = hasListFileName(page->listPath) ? "" : " (read as a list file)";
    printLine(stdout,
              "  live page of " + page->listPath + readAs + ": " + origin + livePath(live, *page));
  }
  if (!live.pages.now().empty()) {
    printLine(stdout, "  every live page: " + origin + "/live/" + live.token);
  }
  printLine(stdout, "  every page served: " + origin + "/");
  if (origin != TOVREL_ASSET_BASE) {
    printLine(stdout,
              "  note: pages of this build load vis.js from " TOVREL_ASSET_BASE ", not from here");
  }
  printLine(stdout, ownsConsole()
                        ? "Pages made by tovrel2 and tovrel1 draw only while this window is open: "
                          "closing it stops tovrel-serve."
                        : "Pages made by tovrel2 and tovrel1 draw only while tovrel-serve runs: "
                          "Ctrl-C stops it.");
}

// The findings of each list file, printed once; 1 when there are any, or a list file cannot
// be read.
int checkListFiles(const LivePages& live) {
  int status = 0;
  for (const LivePage* page : live.pages.now()) {
    const LiveRender render = renderListFile(page->listPath, live.settings);
    if (!render.drawn) {
      printLine(stderr, "tovrel-serve: " + render.notice);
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
class HeldLines {
 public:
  void print(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (holding_) {
      lines_.emplace_back(line);
    } else {
      printLine(stdout, line);
    }
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : lines_) printLine(stdout, line);
    lines_.clear();
    holding_ = false;
  }

 private:
  std::mutex mutex_;
  bool holding_ = true;
  std::vector<std::string> lines_;
};

// Where the asset tree is, beside the program or where it is installed.
Status findAssets(std::filesystem::path& assets) {
  const std::filesystem::path programDir = programPath().parent_path();
  if (std::optional<std::filesystem::path> found = findAssetTree(programDir)) {
    assets = *found;
    return {};
  }
  std::string looked;
  for (const std::filesystem::path& candidate : assetTreeCandidates(programDir)) {
    looked += (looked.empty() ? "'" : " or '") + utf8FromPath(candidate.lexically_normal()) + "'";
  }
  return fault("the asset tree is missing: no dist/vis.js in " + looked +
               " (reinstall tovrel, or build it again)");
}

// Listens where `listening` says. When the asset server's port is taken and there are live
// pages to serve, another tovrel-serve (started with Windows, say) serves the assets: the
// live pages still load them from there, and are served from a free port of this one's.
Status listen(Server& server, Listening& listening, const Options& options) {
  unsigned short port = 0;
  for (tcp::endpoint endpoint : listening.endpoints) {
    if (port != 0) endpoint.port(port);  // localhost:0 takes the same free port twice
    const Status listened = listenOn(server, endpoint);
    const bool inUse = listened.kind == FaultKind::kAddressInUse;
    if (!listened.ok() && listening.ipv6Optional && endpoint.address().is_v6() && !inUse) {
      continue;  // no ::1 on this machine
    }
    if (inUse && !options.listen && !options.listFiles.empty() && server.endpoints().empty()) {
      listening = Listening{{{asio::ip::make_address("127.0.0.1"), 0}}, false, "127.0.0.1"};
      if (Status elsewhere = listenOn(server, listening.endpoints.front()); !elsewhere.ok()) {
        return elsewhere;
      }
      printLine(stdout, "tovrel-serve: another tovrel-serve serves vis.js on " TOVREL_ASSET_BASE
                        "; the live pages load it from there and are served here");
      return {};
    }
    if (!listened.ok()) return listened;
    port = server.endpoints().back().port();
  }
  return {};
}

Status serve(const std::vector<std::string>& arguments, int& exitStatus) {
  Options options;
  if (Status parsed = parseOptions(arguments, options); !parsed.ok()) return parsed;
  if (options.help) {
    for (size_t start = 0; start < kUsage.size();) {
      const size_t end = std::min(kUsage.find('\n', start), kUsage.size());
      printLine(stdout, kUsage.substr(start, end - start));
      start = end + 1;
    }
    return {};
  }
  LivePages live;
  live.settings = {Edition::kSecond, TOVREL_ASSET_BASE};
  live.writePages = options.writePages;
  if (options.findingsQuiet) live.timing.findingsQuiet = *options.findingsQuiet;
  for (const std::string& list : options.listFiles) addLivePage(live, list);
  if (options.check) {
    if (live.pages.now().empty())
      return fault("--check needs a list file or a folder of list files");
    exitStatus = checkListFiles(live);
    return {};
  }

  live.token = newLiveToken();
  if (live.token.empty()) {
    return fault(
        "cannot make the secret part of the live pages' addresses: the system gives "
        "no random numbers");
  }
  Listening listening;
  if (Status where = options.listen ? parseListening(*options.listen, listening)
                                    : assetBaseListening(listening);
      !where.ok()) {
    return where;
  }
  std::filesystem::path assets;
  if (Status found = findAssets(assets); !found.ok()) return found;
  std::vector<PublishedFolder> folders;
  if (Status published = publishFolders(options.folders, folders); !published.ok()) {
    return published;
  }

  prepareProcess();
  FileCache cache;
  std::vector<Route> routes = servedRoutes(assets, folders, cache);
  routes.push_back(liveRoute(live, cache));
  Server server(std::move(routes), [](std::string_view line) { printLine(stdout, line); });
  if (Status listened = listen(server, listening, options); !listened.ok()) return listened;
  // Before the first line, which tells a waiting script that a stop request will be heard.
  std::shared_ptr<void> stopWatch =
      watchStopRequests(server.io(), [&server] { stopServer(server); });
  HeldLines held;
  live.logLine = [&held](std::string_view line) { held.print(line); };
  live.folders = options.folders;
  live.announce = [&live, origin = originOf(server, listening)](const LivePage& page) {
    live.logLine("tovrel-serve: new list file " + page.listPath + ": live page at " + origin +
                 livePath(live, page));
  };
  startLivePages(live);
  printBanner(server, listening, assets, folders, live);
  held.release();
  BrowserOpened opened;
  if (options.browser && !live.pages.now().empty()) {
    opened = openInBrowser("http://" + printedHost(listening) + ":" +
                           std::to_string(server.endpoints().front().port()) +
                           livePath(live, *live.pages.now().front()));
    // The address is in the banner; it is not printed again where a log would keep it.
    if (!opened.started) printLine(stdout, "tovrel-serve: cannot open the browser");
    live.firstServed = [&opened] { removeForwarder(opened.forwarder); };
  }
  runServer(server, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  stopLivePages(live);
  removeForwarder(opened.forwarder);
  printLine(stdout, "tovrel-serve: stopped");
  return {};
}

}  // namespace
}  // namespace tovrel

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = tovrel::programArguments(argc, argv);
  int exitStatus = 0;
  tovrel::Status status;
  try {
    status = tovrel::serve(arguments, exitStatus);
  } catch (const std::exception& error) {  // Boost's, or out of memory
    status = tovrel::fault(error.what());
  }
  if (status.ok()) return exitStatus;
  tovrel::printLine(stderr, tovrel::statusLine("tovrel-serve", status));
  if (tovrel::ownsConsole()) tovrel::waitBeforeClosing();
  return 1;
}
