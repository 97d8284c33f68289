#ifndef TOVREL_TESTS_SUPPORT_TEMP_FOLDER_H_
#define TOVREL_TESTS_SUPPORT_TEMP_FOLDER_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace tovrel {

// A new, empty folder of the system's temporary folder for one test, named after the test
// that makes it, and removed with all it holds when it goes out of scope. Two runs of the same
// test at once (CTest runs each test in a process of its own) never share one.
struct TempFolder {
  std::filesystem::path path;

  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }
};

// Writes `content` into the file `name` of `folder`, and gives the file's path.
std::string writeIn(const TempFolder& folder, const std::filesystem::path& name,
                    std::string_view content);

}  // namespace tovrel

#endif  // TOVREL_TESTS_SUPPORT_TEMP_FOLDER_H_
