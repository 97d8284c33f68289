#ifndef TOVREL_SERVE_BANNER_H_
#define TOVREL_SERVE_BANNER_H_

// What tovrel-serve prints when it starts: where it serves, and the addresses to open.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "serve/http/http_server.h"
#include "serve/http/routes.h"
#include "serve/live/feed/live_page_list.h"
#include "serve/options.h"

namespace tovrel {

// "http://127.0.0.1:8213", where the server is to be opened.
std::string originOf(const Server& server, const Listening& listening);

// "/live/<token>/family.htm".
std::string livePath(std::string_view token, const LivePage& page);

struct Banner {
  std::string origin;
  std::string assetBase;  // where the pages of this build load vis.js from
  std::filesystem::path assets;
  const std::vector<PublishedFolder>& folders;
  const LivePageList& pages;
  std::string_view token;
};

void printBanner(const Server& server, const Banner& banner);

}  // namespace tovrel

#endif  // TOVREL_SERVE_BANNER_H_
