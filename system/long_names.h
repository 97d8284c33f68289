#ifndef TOVREL_SYSTEM_LONG_NAMES_H_
#define TOVREL_SYSTEM_LONG_NAMES_H_

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tovrel {

// The names of a path under `tree` (a folder, links resolved) with each of Windows' 8.3 short
// names (GIT~1, SECRET~1.TXT) replaced by the long name of the file it stands for, so that
// what is checked of a name is what is opened. The names unchanged where the path leads to
// nothing, and on systems without short names.
std::vector<std::string> longNames(const std::filesystem::path& tree,
                                   std::span<const std::string> names);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_LONG_NAMES_H_
