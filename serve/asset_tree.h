#ifndef TOVREL_SERVE_ASSET_TREE_H_
#define TOVREL_SERVE_ASSET_TREE_H_

#include <filesystem>
#include <vector>

#include "system/status.h"

namespace tovrel {

// The folders where the asset tree of a program in `programDir` may be, in the order looked
// at: `assets` beside it (the Windows folder and the build tree), and
// `../share/tovrel/assets` (installed on Linux, /usr/bin beside /usr/share).
std::vector<std::filesystem::path> assetTreeCandidates(const std::filesystem::path& programDir);

// The first of the candidates that holds dist/vis.js, links resolved; a fault naming them all
// when none does.
Status findAssetTree(const std::filesystem::path& programDir, std::filesystem::path& tree);

}  // namespace tovrel

#endif  // TOVREL_SERVE_ASSET_TREE_H_
