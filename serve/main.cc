// tovrel-serve: publishes vis.js and folders of pages on this machine's loopback address, for
// the pages that tovrel2 and tovrel1 write, and live pages of list files.
//
//   tovrel-serve [--listen ADDRESS:PORT] [--no-browser] [--write] [LIST FILE | FOLDER...]
//   tovrel-serve --check LIST FILE | FOLDER...
//
// The command line is parsed first (serve/options.h), then start-up reads the disk
// (serve/start_up.h, the asset tree), and the server and the live pages are made whole, with
// their callbacks, before the server runs.

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serve/asset_tree.h"
#include "serve/banner.h"
#include "serve/http/file_cache.h"
#include "serve/http/http_server.h"
#include "serve/http/routes.h"
#include "serve/live/live_pages.h"
#include "serve/live/routes/live_route.h"
#include "serve/live/show/findings_report.h"
#include "serve/live/show/live_render.h"
#include "serve/options.h"
#include "serve/start_up.h"
#include "system/arguments.h"
#include "system/browser.h"
#include "system/console.h"
#include "system/process.h"
#include "system/status.h"
#include "system/stop_requests.h"

#ifndef TOVREL_ASSET_BASE
#define TOVREL_ASSET_BASE "http://localhost:8213"
#endif

namespace tovrel {
namespace {

const PageSettings kSettings{Edition::kSecond, TOVREL_ASSET_BASE};

// Prints the fault, the program's one line for it, and gives the exit status.
int fail(const Status& status) {
  printLine(stderr, statusLine("tovrel-serve", status));
  if (ownsConsole()) waitBeforeClosing();
  return 1;
}

// The findings of each list file, printed once; 1 when there are any, or a list file cannot
// be read.
int checkListFiles(const std::vector<std::string>& listFiles) {
  int status = 0;
  for (const std::string& listFile : listFiles) {
    const LiveRender render = renderListFile(listFile, kSettings);
    if (!render.drawn) {
      printLine(stderr, "tovrel-serve: " + render.notice);
      status = 1;
      continue;
    }
    for (const std::string& line : consoleLines(listFile, render.findings)) {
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

// The file through which the browser was sent to the first live page, where there is one:
// removed once that page has been asked for, or at the stop.
class Forwarder {
 public:
  void open(const std::string& url) {
    const BrowserOpened opened = openInBrowser(url);
    // The address is in the banner; it is not printed again where a log would keep it.
    if (!opened.started) printLine(stdout, "tovrel-serve: cannot open the browser");
    std::lock_guard<std::mutex> lock(mutex_);
    forwarder_ = opened.forwarder;
  }
  void remove() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!forwarder_.empty()) removeForwarder(std::exchange(forwarder_, {}));
  }
  ~Forwarder() { remove(); }

 private:
  std::mutex mutex_;
  std::filesystem::path forwarder_;
};

// Listens where `listening` says. When the asset server's port is taken and there are live
// pages to serve, another tovrel-serve (started with Windows, say) serves the assets: the
// live pages still load them from there, and are served from a free port of this one's.
Status listen(Server& server, Listening& listening, bool portGiven, bool livePages) {
  unsigned short port = 0;
  for (tcp::endpoint endpoint : listening.endpoints) {
    if (port != 0) endpoint.port(port);  // localhost:0 takes the same free port twice
    const Status listened = listenOn(server, endpoint);
    const bool inUse = listened.kind == FaultKind::kAddressInUse;
    if (!listened.ok() && listening.ipv6Optional && endpoint.address().is_v6() && !inUse) {
      continue;  // no ::1 on this machine
    }
    if (inUse && !portGiven && livePages && server.endpoints().empty()) {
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

LiveSettings liveSettings(const Options& options, const ServedPaths& paths) {
  LiveSettings settings;
  settings.page = kSettings;
  settings.writePages = options.writePages;
  if (options.findingsQuiet) settings.timing.watch.findingsQuiet = *options.findingsQuiet;
  settings.folders = paths.folders;
  return settings;
}

Status serve(const Options& options, const ServedPaths& paths) {
  std::string token;
  if (Status made = newLiveToken(token); !made.ok()) return made;
  Listening listening;
  if (options.listen) {
    listening = *options.listen;
  } else if (Status where = assetBaseListening(TOVREL_ASSET_BASE, listening); !where.ok()) {
    return where;
  }
  std::filesystem::path assets;
  if (Status found = findAssetTree(programPath().parent_path(), assets); !found.ok()) {
    return found;
  }
  std::vector<PublishedFolder> folders;
  if (Status published = publishFolders(paths.folders, folders); !published.ok()) {
    return published;
  }

  prepareProcess();
  LivePageList pages;
  for (const std::string& list : paths.listFiles) pages.add(pages.newPage(list));
  Forwarder forwarder;
  FileCache cache;
  std::vector<Route> routes = servedRoutes(assets, folders, cache);
  routes.push_back(liveRoute({.token = token, .firstServed = [&forwarder] { forwarder.remove(); }},
                             pages, cache));
  Server server(std::move(routes), [](std::string_view line) { printLine(stdout, line); });
  if (Status listened =
          listen(server, listening, options.listen.has_value(), !paths.listFiles.empty());
      !listened.ok()) {
    return listened;
  }
  // Before the first line, which tells a waiting script that a stop request will be heard.
  std::shared_ptr<void> stopWatch =
      watchStopRequests(server.io(), [&server] { stopServer(server); });
  const std::string origin = originOf(server, listening);
  HeldLines held;
  {
    LivePages live(pages, liveSettings(options, paths),
                   {.logLine = [&held](std::string_view line) { held.print(line); },
                    .announce =
                        [&held, &origin, &token](const LivePage& page) {
                          held.print("tovrel-serve: new list file " + page.listPath +
                                     ": live page at " + origin + livePath(token, page));
                        }});
    printBanner(server, {origin, TOVREL_ASSET_BASE, assets, folders, pages, token});
    held.release();
    if (options.browser && !pages.now().empty()) {
      forwarder.open(origin + livePath(token, *pages.now().front()));
    }
    runServer(server, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  }
  printLine(stdout, "tovrel-serve: stopped");
  return {};
}

int run(const std::vector<std::string>& arguments) {
  Options options;
  if (Status parsed = parseOptions(arguments, options); !parsed.ok()) return fail(parsed);
  if (options.help) {
    for (const std::string& line : usageLines(TOVREL_ASSET_BASE)) printLine(stdout, line);
    return 0;
  }
  ServedPaths paths;
  if (Status sorted = sortPaths(options.paths, paths); !sorted.ok()) return fail(sorted);
  if (options.check) {
    if (paths.listFiles.empty()) {
      return fail(fault("--check needs a list file or a folder of list files"));
    }
    return checkListFiles(paths.listFiles);
  }
  const Status served = serve(options, paths);
  return served.ok() ? 0 : fail(served);
}

}  // namespace
}  // namespace tovrel

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = tovrel::programArguments(argc, argv);
  try {
    return tovrel::run({arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()});
  } catch (const std::exception& error) {  // out of memory, or a fault of Boost's own
    return tovrel::fail(tovrel::fault(error.what()));
  }
}
