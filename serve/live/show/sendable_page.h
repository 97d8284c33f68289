#ifndef TOVREL_SERVE_LIVE_SHOW_SENDABLE_PAGE_H_
#define TOVREL_SERVE_LIVE_SHOW_SENDABLE_PAGE_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/page_template.h"
#include "serve/http/file_cache.h"

namespace tovrel {

// What a page to send carries besides tovrel2's page: the library the page loads from the
// asset server, and the pictures its graph shows from beside the list file.
struct SentMaterial {
  std::string_view assetBase;  // the address the page names the library at
  std::string_view visScript;  // dist/vis.js
  std::string_view visStyle;   // dist/vis.css, which vis-network.min.css is too
  // Each picture by the address the list file gives it, with its data: address.
  std::vector<std::pair<std::string, std::string>> pictures;
};

// tovrel2's `page` made into one that draws anywhere, opened from disk on a machine with no
// tovrel-serve and no network: vis.js and its style sheet inside the page, the preview
// picture's meta (an address of the asset server) left out, and each picture of `material`
// drawn, and shown in its tooltip, from its data: address. The rest is the page byte for
// byte: no live script, no server address, no secret.
std::string sendablePage(std::string_view page, const SentMaterial& material);

// The data: address of a file named `name` (its type by its extension) that holds `bytes`.
std::string dataAddress(std::string_view name, std::string_view bytes);

// The page to send of the list file `listPath` as it is now, made by tovrel2's rules with
// `settings`: the library from the asset tree `assets`, the pictures beside the list file from
// its folder `folder` (links resolved), each a picture that a page may load and that the cache
// holds whole (up to 4 MiB); a larger or unreadable one is left at its address. Nothing when
// the list file cannot be read now, or the asset tree has no library.
std::optional<std::string> sendablePageOf(const std::string& listPath,
                                          const std::filesystem::path& folder,
                                          const std::filesystem::path& assets, FileCache& cache,
                                          const PageSettings& settings);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_SENDABLE_PAGE_H_
