#include "system/long_names.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "system/files.h"
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// The name the system gives `path` in 8.3 form, its last part only; the long name where
// there are no short names.
std::string shortName(const fs::path& path) {
#ifdef _WIN32
  std::wstring text(MAX_PATH, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), text.data(), MAX_PATH);
  text.resize(length < MAX_PATH ? length : 0);
  return utf8FromPath(fs::path(text).filename());
#else
  return utf8FromPath(path.filename());
#endif
}

TEST(LongNames, ShortNamesAreTheLongNamesTheyStandFor) {
  const fs::path tree = fs::temp_directory_path() / "tovrel-long-names";
  fs::remove_all(tree);
  fs::create_directories(tree / ".git");
  std::ofstream(tree / ".git" / "config") << "hidden";
  std::ofstream(tree / "secret notes.txt") << "secret";
  const fs::path canonical = fs::canonical(tree);
  const std::string git = shortName(canonical / ".git");
  const std::string notes = shortName(canonical / "secret notes.txt");
  ASSERT_FALSE(git.empty());
  EXPECT_EQ(longNames(canonical, std::vector<std::string>{git, "config"}),
            (std::vector<std::string>{".git", "config"}))
      << git;
  EXPECT_EQ(longNames(canonical, std::vector<std::string>{notes}),
            std::vector<std::string>{"secret notes.txt"})
      << notes;
  // Nothing there: as given.
  EXPECT_EQ(longNames(canonical, std::vector<std::string>{"MISSI~1.TXT"}),
            std::vector<std::string>{"MISSI~1.TXT"});
  fs::remove_all(tree);
}

// A list file given by its short name is named by its long one; the folders before it, and
// every name that is not a short one, stay as given.
TEST(LongNames, ShortFileNamesBecomeLong) {
  const std::string longName = "홍씨 집안 가계도 2024.lst";
  const TempFolder temp;
  const fs::path folder = fs::canonical(temp.path) / "long folder";
  fs::create_directories(folder);
  std::ofstream(folder / pathFromUtf8(longName)) << "#NODE\n";
  const std::string shortList = shortName(folder / pathFromUtf8(longName));
  const std::string base = utf8FromPath(folder.parent_path()) + "/" + shortName(folder) + "\\";
#ifdef _WIN32
  ASSERT_NE(shortList, longName);
#endif
  EXPECT_EQ(withLongFileName(base + shortList), base + longName);
  // Not there, or no short name: as given.
  for (const std::string& given :
       {base + "MISSI~1.LST", std::string("family.lst"), std::string("~"), std::string()}) {
    EXPECT_EQ(withLongFileName(given), given);
  }
}

}  // namespace
}  // namespace tovrel
