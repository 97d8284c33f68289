#include "serve/banner.h"

#include "serve/http/index_page.h"
#include "serve/http/request_path.h"
#include "serve/live/watch/arguments.h"
#include "system/console.h"
#include "system/files.h"
#include "system/language.h"

namespace tovrel {
namespace {

// The host as an address shows it: "localhost", "127.0.0.1", "[::1]".
std::string printedHost(const Listening& listening) {
  std::string host = listening.host;
  if (host.find(':') != std::string::npos && !host.starts_with('[')) host = "[" + host + "]";
  return host;
}

}  // namespace

std::string originOf(const Server& server, const Listening& listening) {
  return "http://" + printedHost(listening) + ":" +
         std::to_string(server.endpoints().front().port());
}

std::string livePath(std::string_view token, const LivePage& page) {
  return "/live/" + std::string(token) + "/" + urlEncoded(page.name);
}

void printBanner(const Server& server, const Banner& banner) {
  const std::string& origin = banner.origin;
  std::string on;
  for (const tcp::endpoint& endpoint : server.endpoints()) {
    on =
        on.empty() ? endpointText(endpoint) : say({Text::kBannerAnd, {on, endpointText(endpoint)}});
  }
  printLine(stdout, say({Text::kBannerServing, {origin, on}}));
  const auto indented = [](int depth, const Message& line) {
    printLine(stdout, std::string(2 * depth, ' ') + say(line));
  };
  indented(1, {Text::kBannerAssets,
               {TOVREL_VIS_NAME, utf8FromPath(banner.assets), origin + "/Graph/vis/dist/vis.js"}});
  for (const PublishedFolder& folder : banner.folders) {
    indented(1, {Text::kBannerPagesFrom, {utf8FromPath(folder.root)}});
    for (const std::string& page : pagesIn(folder.root)) {
      printLine(stdout,
                "    " + origin + "/pages/" + urlEncoded(folder.name) + "/" + urlEncoded(page));
    }
  }
  const std::vector<LivePage*> pages = banner.pages.now();
  for (const LivePage* page : pages) {
    indented(1,
             {hasListFileName(page->listPath) ? Text::kBannerLivePage : Text::kBannerLivePageReadAs,
              {page->listPath, origin + livePath(banner.token, *page)}});
  }
  if (!pages.empty()) {
    indented(1, {Text::kBannerEveryLivePage, {origin + "/live/" + std::string(banner.token)}});
  }
  indented(1, {Text::kBannerEveryPage, {origin + "/"}});
  if (origin != banner.assetBase) indented(1, {Text::kBannerOtherAssetBase, {banner.assetBase}});
  printLine(stdout, say(ownsConsole() ? Text::kBannerWhileWindowOpen : Text::kBannerWhileRunning));
}

}  // namespace tovrel
