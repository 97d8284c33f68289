/*
 * Makes and keeps the live pages. newPage builds a page outside the list, add moves it in, and now
 * and find hand out plain pointers to what is listed. The vector owns each page through a pointer
 * of its own, so a page keeps its address when the vector grows.
 */
#include "serve/live/feed/live_page_list.h"

#include <algorithm>
#include <system_error>

#include "system/files.h"

namespace tovrel {

std::unique_ptr<LivePage> LivePageList::newPage(const std::string& listPath) const {
  auto page = std::make_unique<LivePage>();
  page->listPath = listPath;
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::absolute(pathFromUtf8(listPath), error).parent_path();
  if (!resolvePath(FileName{folder, listPath, FileRole::kFolder}, page->folder).ok())
    page->folder.clear();
  const std::u8string stem = pathFromUtf8(listPath).stem().u8string();
  std::string base(stem.begin(), stem.end());
  if (base.empty()) base = "list";
  page->name = base + ".htm";
  // With "b.htm" and "b-2.htm" listed, n goes to 3 and gives "b-3.htm". Nothing reserves the name:
  // find locks for each look alone, so a second newPage before add could give it again.
  for (int n = 2; find(page->name) != nullptr; ++n) {
    page->name = base + "-" + std::to_string(n) + ".htm";
  }
  return page;
}

LivePage& LivePageList::add(std::unique_ptr<LivePage> page) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_.push_back(std::move(page));
  return *pages_.back();
}

std::vector<LivePage*> LivePageList::now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<LivePage*> pages;
  for (const std::unique_ptr<LivePage>& page : pages_) pages.push_back(page.get());
  return pages;
}

LivePage* LivePageList::find(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found =
      std::find_if(pages_.begin(), pages_.end(),
                   [&](const std::unique_ptr<LivePage>& page) { return page->name == name; });
  return found == pages_.end() ? nullptr : found->get();
}

}  // namespace tovrel
