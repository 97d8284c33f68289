/*
 * Checks, with list files in a temporary folder, how pages are named, listed and found, and that a
 * page made but not added cannot be found.
 */
#include "serve/live/feed/live_page_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

TEST(LivePageListTest, NamesComeFromTheListFiles) {
  TempFolder folder;
  const std::string b = writeIn(folder, "b.lst", ""), a = writeIn(folder, "A.LST", "");
  fs::create_directories(folder.path / "other");
  const std::string again = writeIn(folder, "other/b.lst", "");
  LivePageList pages;
  // Each page is added before the next is made, so the second "b.lst" finds "b.htm" taken and gets
  // "b-2.htm".
  for (const std::string& list : {a, b, again}) pages.add(pages.newPage(list));
  const std::vector<LivePage*> now = pages.now();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0]->name, "A.htm");
  EXPECT_EQ(now[1]->name, "b.htm");
  EXPECT_EQ(now[2]->name, "b-2.htm");
  EXPECT_EQ(now[2]->listPath, again);  // as it was given
  // Compared with the canonical path, as the temporary folder may itself lie behind a link.
  EXPECT_EQ(now[2]->folder, fs::canonical(folder.path / "other"));
  EXPECT_EQ(pages.find("b-2.htm"), now[2]);
  EXPECT_EQ(pages.find("c.htm"), nullptr);
  // Not listed before it is added.
  const std::unique_ptr<LivePage> made = pages.newPage(b);
  EXPECT_EQ(made->name, "b-3.htm");
  EXPECT_EQ(pages.find("b-3.htm"), nullptr);
}

}  // namespace
}  // namespace tovrel
