#include "serve/asset_tree.h"

#include <system_error>

namespace tovrel {

std::vector<std::filesystem::path> assetTreeCandidates(const std::filesystem::path& programDir) {
  return {programDir / "assets", (programDir / ".." / "share" / "tovrel" / "assets")};
}

std::optional<std::filesystem::path> findAssetTree(const std::filesystem::path& programDir) {
  for (const std::filesystem::path& tree : assetTreeCandidates(programDir)) {
    std::error_code error;
    if (std::filesystem::is_regular_file(tree / "dist" / "vis.js", error)) {
      const std::filesystem::path real = std::filesystem::canonical(tree, error);
      return error ? tree : real;
    }
  }
  return std::nullopt;
}

}  // namespace tovrel
