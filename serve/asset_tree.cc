/*
 * Finds the asset folder by probing the candidates in order for dist/vis.js and stopping at the
 * first that has it. `tree` is written only on success.
 */
#include "serve/asset_tree.h"

#include <string>
#include <system_error>

#include "system/files.h"

namespace tovrel {

std::vector<std::filesystem::path> assetTreeCandidates(const std::filesystem::path& programDir) {
  return {programDir / "assets", (programDir / ".." / "share" / "tovrel" / "assets")};
}

Status findAssetTree(const std::filesystem::path& programDir, std::filesystem::path& tree) {
  std::string looked;
  for (const std::filesystem::path& candidate : assetTreeCandidates(programDir)) {
    std::error_code error;
    // A candidate that cannot be examined counts as one without the file, so the search goes on.
    if (std::filesystem::is_regular_file(candidate / "dist" / "vis.js", error)) {
      const std::filesystem::path real = std::filesystem::canonical(candidate, error);
      tree = error ? candidate : real;
      return {};
    }
    // Normalized for the message only: /usr/bin/../share/tovrel/assets reads as
    // /usr/share/tovrel/assets.
    looked += (looked.empty() ? "'" : " or '") + utf8FromPath(candidate.lexically_normal()) + "'";
  }
  return fault("the asset tree is missing: no dist/vis.js in " + looked +
               " (reinstall tovrel, or build it again)");
}

}  // namespace tovrel
