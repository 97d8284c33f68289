/*
 * Builds the addresses under which the server's pages can be opened and prints them as a list. One
 * origin, handed in with the banner, is put before the paths of vis.js, the published pages and
 * the live pages. The server must already have its endpoints, since the port and the "on" part of
 * the first line are read from them.
 */
#include "serve/banner.h"

#include "serve/http/index_page.h"
#include "serve/http/request_path.h"
#include "serve/live/watch/arguments.h"
#include "system/console.h"
#include "system/files.h"

namespace tovrel {
namespace {

// The host as an address shows it: "localhost", "127.0.0.1", "[::1]".
std::string printedHost(const Listening& listening) {
  std::string host = listening.host;
  // The colons of an IPv6 address would otherwise run into the one before the port: "::1" becomes
  // "[::1]", and a host already in brackets stays as it is.
  if (host.find(':') != std::string::npos && !host.starts_with('[')) host = "[" + host + "]";
  return host;
}

}  // namespace

// The port is that of the first endpoint, so there must be at least one.
std::string originOf(const Server& server, const Listening& listening) {
  return "http://" + printedHost(listening) + ":" +
         std::to_string(server.endpoints().front().port());
}

// The page name is encoded but the token goes in as it stands, so it must already be fit for a
// path.
std::string livePath(std::string_view token, const LivePage& page) {
  return "/live/" + std::string(token) + "/" + urlEncoded(page.name);
}

void printBanner(const Server& server, const Banner& banner) {
  const std::string& origin = banner.origin;
  std::string line = "tovrel-serve: serving " + origin + "/ on ";
  const std::vector<tcp::endpoint> endpoints = server.endpoints();
  for (size_t i = 0; i < endpoints.size(); ++i) {
    line += (i == 0 ? "" : " and ") + endpointText(endpoints[i]);
  }
  printLine(stdout, line);
  printLine(stdout, "  " TOVREL_VIS_NAME " from " + utf8FromPath(banner.assets) + ": " + origin +
                        "/Graph/vis/dist/vis.js");
  for (const PublishedFolder& folder : banner.folders) {
    printLine(stdout, "  pages from " + utf8FromPath(folder.root) + ":");
    for (const std::string& page : pagesIn(folder.root)) {
      // Folder and page are encoded separately, which keeps the slash between them a separator.
      printLine(stdout,
                "    " + origin + "/pages/" + urlEncoded(folder.name) + "/" + urlEncoded(page));
    }
  }
  // Fetched once, so that the loop and the test for an empty list below agree.
  const std::vector<LivePage*> pages = banner.pages.now();
  for (const LivePage* page : pages) {
    const std::string readAs = hasListFileName(page->listPath) ? "" : " (read as a list file)";
    printLine(stdout, "  live page of " + page->listPath + readAs + ": " + origin +
                          livePath(banner.token, *page));
  }
  if (!pages.empty()) {
    printLine(stdout, "  every live page: " + origin + "/live/" + std::string(banner.token));
  }
  printLine(stdout, "  every page served: " + origin + "/");
  if (origin != banner.assetBase) {
    printLine(stdout, "  note: pages of this build load vis.js from " + banner.assetBase +
                          ", not from here");
  }
  printLine(stdout, ownsConsole()
                        ? "Pages made by tovrel2 and tovrel1 draw only while this window is open: "
                          "closing it stops tovrel-serve."
                        : "Pages made by tovrel2 and tovrel1 draw only while tovrel-serve runs: "
                          "Ctrl-C stops it.");
}

}  // namespace tovrel
