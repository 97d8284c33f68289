#ifndef TOVREL_SERVE_HTTP_INDEX_PAGE_H_
#define TOVREL_SERVE_HTTP_INDEX_PAGE_H_

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/catalogue.h"

namespace tovrel {

// A folder published under /pages/<name>/ and the pages directly in it.
struct PageFolder {
  std::string name;
  std::vector<std::string> pages;  // file names, in the order shown
};

// The .htm and .html files directly in `folder` (a folder whose links are resolved) that are
// served when asked for, by name; none when the folder cannot be read.
std::vector<std::string> pagesIn(const std::filesystem::path& folder);

// The page at "/": a link to every page of every folder, the names HTML-escaped, in
// `language`, the reader's.
std::string indexPage(std::span<const PageFolder> folders, Language language);

// The live pages' own list, at the secret address `base` (ending in "/") under which they are
// served: a link to each of `names`.
std::string livePagesIndex(std::string_view base, std::span<const std::string> names,
                           Language language);

// `text` with & < > " ' as HTML character references.
std::string htmlEscaped(std::string_view text);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_INDEX_PAGE_H_
