#include "serve/http/routes.h"

#include <span>

#include "serve/http/content_type.h"
#include "serve/http/icon.h"
#include "serve/http/index_page.h"
#include "serve/http/request_path.h"
#include "system/long_names.h"

namespace tovrel {

Reply publishedFileReply(PublishedFile file, std::string_view name, const Request& request) {
  Reply reply;
  reply.contentType = std::string(contentType(servedName(file, name)));
  reply.etag = file.etag;
  if (request.ifNoneMatch == file.etag) {
    reply.status = http::status::not_modified;
    return reply;
  }
  reply.bytes = std::move(file.bytes);
  reply.file = std::move(file.file);
  reply.fileSize = file.size;
  return reply;
}

namespace {

// With `pageMaterialOnly`, only the files of the kinds that pages load are served.
Route treeRoute(std::vector<std::string> prefix, const std::filesystem::path& tree,
                FileCache& cache, std::string cacheControl, bool pageMaterialOnly,
                bool crossOrigin) {
  Route route;
  route.prefix = std::move(prefix);
  route.handler = [=, &cache](const Request& request, Responder responder) {
    // Checked as what they name: Windows' short names (GIT~1) in their long form.
    const std::vector<std::string> rest = longNames(
        tree, std::span<const std::string>(request.segments).subspan(request.prefixLength));
    const std::optional<std::filesystem::path> path = fileUnder(tree, rest);
    std::optional<PublishedFile> file;
    if (path && (!pageMaterialOnly || isPageMaterial(rest.back()))) {
      file = openPublishedFile(cache, tree, *path);
    }
    // A link is no way to serve what the name of its target would not allow.
    if (file && pageMaterialOnly && !isPageMaterial(servedName(*file, rest.back()))) {
      file.reset();
    }
    if (!file) return respond(responder, statusReply(http::status::not_found));
    Reply reply = publishedFileReply(std::move(*file), rest.back(), request);
    reply.cacheControl = cacheControl;
    reply.crossOrigin = crossOrigin;
    respond(responder, std::move(reply));
  };
  return route;
}

}  // namespace

std::vector<Route> servedRoutes(const std::filesystem::path& assetTree,
                                const std::vector<PublishedFolder>& folders, FileCache& cache) {
  std::vector<Route> routes;
  Route index;
  index.exact = true;
  index.handler = [&folders](const Request& request, Responder responder) {
    std::vector<PageFolder> listed;
    for (const PublishedFolder& folder : folders) {
      listed.push_back({folder.name, pagesIn(folder.root)});
    }
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.bytes = std::make_shared<const std::string>(indexPage(listed, request.language));
    respond(responder, std::move(reply));
  };
  routes.push_back(std::move(index));
  // Every page a browser shows from here asks for it.
  Route icon;
  icon.prefix = {"favicon.ico"};
  icon.exact = true;
  icon.handler = [](const Request&, Responder responder) {
    static const auto bytes = std::make_shared<const std::string>(kIcon);
    Reply reply;
    reply.contentType = std::string(contentType("favicon.ico"));
    reply.cacheControl = "max-age=86400";
    reply.bytes = bytes;
    respond(responder, std::move(reply));
  };
  routes.push_back(std::move(icon));
  // The assets are those of one vis.js release, loaded by pages wherever they are opened;
  // pages change whenever they are converted.
  routes.push_back(treeRoute({"Graph", "vis"}, assetTree, cache, "max-age=3600", false, true));
  for (const PublishedFolder& folder : folders) {
    routes.push_back(
        treeRoute({"pages", folder.name}, folder.root, cache, "no-cache", true, false));
  }
  return routes;
}

}  // namespace tovrel
