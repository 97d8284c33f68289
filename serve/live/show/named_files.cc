/*
 * Turns the web and picture addresses of a graph's nodes into names of files beside the page.
 * filesNamedBy hands both addresses of each node to fileNamedBy, which turns away what is not
 * relative and then resolves the decoded segments on a stack that starts empty at the page's
 * folder. Whether such a file exists is not checked here.
 */
#include "serve/live/show/named_files.h"

#include <algorithm>

#include "serve/http/request_path.h"

namespace tovrel {
namespace {

// Judged by the text before the first colon: "C:/x" has a scheme, while the slash in "a/b:c" rules
// one out.
bool hasScheme(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const auto isSchemeChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  };
  const std::string_view scheme = address.substr(0, colon);
  return std::all_of(scheme.begin(), scheme.end(), isSchemeChar) &&
         !(scheme[0] >= '0' && scheme[0] <= '9');
}

}  // namespace

std::optional<std::string> fileNamedBy(std::string_view address) {
  if (address.empty() || address == kNull || hasScheme(address)) return std::nullopt;
  // Browsers read a backslash in an address of the web as a slash.
  std::string path(address);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.starts_with('/')) return std::nullopt;
  // Decoding comes before the dots are resolved, so "%2e%2e" climbs just as ".." does.
  const std::optional<std::vector<std::string>> segments = decodedSegments("/" + path);
  if (!segments) return std::nullopt;
  std::vector<std::string> resolved;
  for (const std::string& segment : *segments) {
    if (segment == ".") continue;
    if (segment == "..") {
      // For "docs/../../x" the first ".." empties the stack and the second one ends here.
      if (resolved.empty()) return std::nullopt;
      resolved.pop_back();
      continue;
    }
    resolved.push_back(segment);
  }
  if (resolved.empty()) return std::nullopt;
  std::string file = resolved.front();
  for (size_t i = 1; i < resolved.size(); ++i) file += "/" + resolved[i];
  return file;
}

std::vector<std::string> filesNamedBy(const GraphModel& model) {
  std::vector<std::string> files;
  for (const NodeEntry& node : model.nodes) {
    for (const TextSpan span : {node.url1, node.url3}) {
      if (std::optional<std::string> file = fileNamedBy(model.text(span))) {
        files.push_back(std::move(*file));
      }
    }
  }
  // std::unique drops only equal neighbours, so the sort must come first.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace tovrel
