#include "system/long_names.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"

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
  return fs::path(text).filename().string();
#else
  return path.filename().string();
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

}  // namespace
}  // namespace tovrel
