#ifndef TOVREL_TESTS_SUPPORT_FILE_CONTENTS_H_
#define TOVREL_TESTS_SUPPORT_FILE_CONTENTS_H_

// Whole files as bytes, for the tests that run the programs.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tovrel {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void writeFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace tovrel

#endif  // TOVREL_TESTS_SUPPORT_FILE_CONTENTS_H_
