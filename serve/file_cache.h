#ifndef TOVREL_SERVE_FILE_CACHE_H_
#define TOVREL_SERVE_FILE_CACHE_H_

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tovrel {

// Files of the published trees held in memory, so that vis.js goes out in one write from
// memory rather than from disk each time. Each use checks the file's size and time of change
// first, so that a page converted again, or removed, is never answered from here. Where a
// requested path leads, links resolved, is worked out again after `resolveAgain`: resolving
// takes a system call for each folder of the path, which would cost more than the rest of
// a small file's answer.
struct FileCache {
  std::uint64_t largestFile = 4 << 20;  // larger files are read as they are sent
  std::uint64_t capacity = 8 << 20;     // bytes held at most, all files together
  std::chrono::steady_clock::duration resolveAgain = std::chrono::seconds(1);

  struct Entry {                 // by the path requested
    std::filesystem::path real;  // links resolved, inside the tree
    std::chrono::steady_clock::time_point resolved;
    std::shared_ptr<const std::string> bytes;  // null for a large file
    std::int64_t modified = 0;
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
  std::filesystem::path path;                // the file itself, links resolved
  std::uint64_t size = 0;
  std::string etag;  // changes when the file does
};

// The regular file `file` when, with its links resolved, it lies inside `tree` (a folder
// with its links resolved); nothing otherwise, and nothing when it is missing or unreadable.
std::optional<PublishedFile> openPublishedFile(FileCache& cache, const std::filesystem::path& tree,
                                               const std::filesystem::path& file);

}  // namespace tovrel

#endif  // TOVREL_SERVE_FILE_CACHE_H_
