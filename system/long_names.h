#ifndef TOVREL_SYSTEM_LONG_NAMES_H_
#define TOVREL_SYSTEM_LONG_NAMES_H_

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// The names of a path under `tree` (a folder, links resolved) with each of Windows' 8.3 short
// names (GIT~1, SECRET~1.TXT) replaced by the long name of the file it stands for, so that
// what is checked of a name is what is opened. The names unchanged where the path leads to
// nothing, and on systems without short names.
std::vector<std::string> longNames(const std::filesystem::path& tree,
                                   std::span<const std::string> names);

// `path` (UTF-8, as the user gave it) with its last name, where that is one of Windows' 8.3
// short names (____~4BB.LST), replaced by the long name of the file it stands for, so that
// a name made from it is the one the user sees ("홍씨 집안 가계도 2024.htm"). The folders
// before it stay as given. The path as given where nothing is there, and on systems without
// short names.
std::string withLongFileName(std::string_view path);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_LONG_NAMES_H_
