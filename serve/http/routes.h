#ifndef TOVREL_SERVE_HTTP_ROUTES_H_
#define TOVREL_SERVE_HTTP_ROUTES_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "serve/http/file_cache.h"
#include "serve/http/http_server.h"

namespace tovrel {

// A folder of pages given on the command line, published under /pages/<name>/.
struct PublishedFolder {
  std::string name;
  std::filesystem::path root;  // links resolved
};

// The answer with a published file asked for as `name`, typed by the extension of its
// servedName, or 304 when the request already holds the file's tag.
Reply publishedFileReply(PublishedFile file, std::string_view name, const Request& request);

// What tovrel-serve publishes: "/" the list of pages, /favicon.ico the list files' icon,
// /Graph/vis/ the asset tree, and each folder under /pages/<name>/. `cache` and `folders` must
// outlive the routes.
std::vector<Route> servedRoutes(const std::filesystem::path& assetTree,
                                const std::vector<PublishedFolder>& folders, FileCache& cache);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_ROUTES_H_
