#ifndef TOVREL_SYSTEM_TREE_FILE_H_
#define TOVREL_SYSTEM_TREE_FILE_H_

// Files of a published tree, opened so that what is read is what was checked: no name on
// the way to one is taken to be what it was a moment before.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "system/catalogue.h"
#include "system/huge_pages.h"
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
  // Where the file lies under the tree when a link led to it, one name a step; empty when
  // no link was followed. What may be served is judged by these names too.
  std::vector<std::string> linkTarget;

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
// not a regular file, outside, or cannot be opened, and then `whyNot`, when given, has the
// reason: the system's, Text::kNotARegularFile or Text::kLinkLeadsOut. A pipe or device in
// its place does not block.
std::optional<TreeFile> openInTree(const std::filesystem::path& tree,
                                   std::span<const std::string> names, Message* whyNot = nullptr);

// All of an open file from its start, `size` bytes as it was opened.
Status readTreeFile(const TreeFile& file, std::string& content);

// An open file from its start to its end, or its first `most` bytes when it is longer (so
// that a file that grows while it is read, or whose size was not what it is, cannot take
// more memory than that).
Status readFileStart(const TreeFile& file, std::uint64_t most, LargeVector<char>& content);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_TREE_FILE_H_
