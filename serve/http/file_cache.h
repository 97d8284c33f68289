#ifndef TOVREL_SERVE_HTTP_FILE_CACHE_H_
#define TOVREL_SERVE_HTTP_FILE_CACHE_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "system/tree_file.h"

namespace tovrel {

// Files of the published trees held in memory, so that vis.js goes out in one write from
// memory rather than from disk each time. Each use opens the file again, name by name, and
// compares what it is with what was held (its identity, size and times of change), so that
// a page converted again, replaced or removed is never answered from here.
struct FileCache {
  std::uint64_t largestFile = 4 << 20;  // larger files are read as they are sent
  std::uint64_t capacity = 8 << 20;     // bytes held at most, all files together

  struct Entry {  // by the path requested
    std::shared_ptr<const std::string> bytes;
    FileVersion version;
    std::uint64_t lastUse = 0;
  };
  std::mutex mutex;
  std::unordered_map<std::string, Entry> entries;
  std::uint64_t held = 0;
  std::uint64_t uses = 0;
};

// A published file ready to be sent.
struct PublishedFile {
  std::shared_ptr<const std::string> bytes;  // the whole file, or null for a large one
  std::shared_ptr<TreeFile> file;            // a large one, open, read as it is sent
  std::uint64_t size = 0;
  std::string etag;                     // changes when the file does
  std::vector<std::string> linkTarget;  // where it lies under the tree, when a link led there
};

// The name by which a file asked for as `asked` is judged and typed: that of the file a link
// led to, when one did.
std::string_view servedName(const PublishedFile& file, std::string_view asked);

// The regular file `file` under `tree` (a folder with its links resolved), opened by
// openInTree; nothing when it is missing, outside the tree or unreadable.
std::optional<PublishedFile> openPublishedFile(FileCache& cache, const std::filesystem::path& tree,
                                               const std::filesystem::path& file);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_FILE_CACHE_H_
