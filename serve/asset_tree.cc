#include "serve/asset_tree.h"

#include <string>
#include <system_error>

#include "system/files.h"
#include "system/language.h"

namespace tovrel {

std::vector<std::filesystem::path> assetTreeCandidates(const std::filesystem::path& programDir) {
  return {programDir / "assets", (programDir / ".." / "share" / "tovrel" / "assets")};
}

Status findAssetTree(const std::filesystem::path& programDir, std::filesystem::path& tree) {
  std::string looked;
  for (const std::filesystem::path& candidate : assetTreeCandidates(programDir)) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate / "dist" / "vis.js", error)) {
      const std::filesystem::path real = std::filesystem::canonical(candidate, error);
      tree = error ? candidate : real;
      return {};
    }
    std::string folder(1, '\'');  // not "'" + ...: GCC 12 warns of an overlap that cannot be
    folder.append(utf8FromPath(candidate.lexically_normal())).append(1, '\'');
    looked = looked.empty() ? folder : say({Text::kAssetTreeOr, {looked, folder}});
  }
  // A program started from inside a .zip runs in a temporary folder, without its assets.
  return fault(Message{
      isInTemporaryFolder(programDir) ? Text::kAssetTreeMissingUnpack : Text::kAssetTreeMissing,
      {looked}});
}

}  // namespace tovrel
