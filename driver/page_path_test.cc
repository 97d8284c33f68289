#include "driver/page_path.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(PagePathTest, FolderKeptAndNameCutAtFirstDot) {
  const struct {
    const char* list;
    const char* page;
  } kCases[] = {
      {"family.lst", "family.htm"},
      {"family.old.lst", "family.htm"},
      {"family", "family.htm"},
      {"family.txt", "family.htm"},
      {"maps/family.lst", "maps/family.htm"},
      {"/home/kim/maps.v2/family.lst", "/home/kim/maps.v2/family.htm"},
      {"maps.v2/family", "maps.v2/family.htm"},
      {"./.hidden", "./.htm"},
      {"가족.목록.lst", "가족.htm"},
      {"C:\\maps\\family.lst", "C:\\maps\\family.htm"},
  };
  for (const auto& c : kCases) EXPECT_EQ(pagePathFor(c.list), c.page) << c.list;
}

TEST(PagePathTest, BackslashSeparatesFoldersOnlyOnWindows) {
#ifdef _WIN32
  EXPECT_EQ(pagePathFor("C:\\maps.v2\\family.lst"), "C:\\maps.v2\\family.htm");
#else
  // Elsewhere a backslash is an ordinary character of the file name.
  EXPECT_EQ(pagePathFor("C:\\maps.v2\\family.lst"), "C:\\maps.htm");
#endif
}

}  // namespace
}  // namespace tovrel
