#ifndef TOVREL_SYSTEM_TREE_FILE_H_
#define TOVREL_SYSTEM_TREE_FILE_H_

// Files of a published tree, opened so that what is read is what was checked: no name on
// the way to one is taken to be what it was a moment before.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "system/status.h"

namespace tovrel {

// Which file, and which state of it: changes whenever its content may have, also when it
// is replaced by one of the same size and time of change.
struct FileVersion {
  std::uint64_t device = 0;  // the volume
  std::uint64_t index = 0;   // the inode, or Windows' file index
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // times in the system's own units
  std::int64_t changed = 0;   // of the status: st_ctime, or Windows' ChangeTime
  bool operator==(const FileVersion&) const = default;
};

// An open regular file, closed with the last copy of its handle.
struct TreeFile {
  std::intptr_t native = -1;  // a POSIX descriptor, or a Windows HANDLE
  FileVersion version;

  TreeFile() = default;
  TreeFile(TreeFile&& other) noexcept;
  TreeFile& operator=(TreeFile&& other) noexcept;
  ~TreeFile();
  // The handle, which the caller then closes.
  std::intptr_t release();
};

// The regular file at `names` (each a plain name) under `tree`, a folder whose links are
// resolved. On POSIX systems it is opened one name at a time with openat, and a link is
// followed only where its target lies inside the tree and names nothing hidden; on Windows
// the final path of the opened handle must lie inside the tree. Nothing when it is missing,
// not a regular file, outside, or cannot be opened. A pipe or device in its place does not
// block.
std::optional<TreeFile> openInTree(const std::filesystem::path& tree,
                                   std::span<const std::string> names);

// All of an open file from its start, `size` bytes as it was opened.
Status readTreeFile(const TreeFile& file, std::string& content);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_TREE_FILE_H_
