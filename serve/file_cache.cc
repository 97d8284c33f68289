#include "serve/file_cache.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "system/files.h"

namespace tovrel {
namespace {

bool isInside(const std::filesystem::path& file, const std::filesystem::path& tree) {
  auto [treeEnd, fileAt] = std::mismatch(tree.begin(), tree.end(), file.begin(), file.end());
  return treeEnd == tree.end() && fileAt != file.end();
}

std::string etagFor(const FileStamp& stamp) {
  std::string etag = "\"";
  etag.append(std::to_string(stamp.size)).append("-").append(std::to_string(stamp.modified));
  return etag.append("\"");
}

// Drops the entries used longest ago until `needed` more bytes fit.
void makeRoom(FileCache& cache, std::uint64_t needed) {
  while (cache.held + needed > cache.capacity) {
    auto oldest = cache.entries.end();
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
      if (it->second.bytes &&
          (oldest == cache.entries.end() || it->second.lastUse < oldest->second.lastUse)) {
        oldest = it;
      }
    }
    if (oldest == cache.entries.end()) return;
    cache.held -= oldest->second.bytes->size();
    oldest->second.bytes.reset();
  }
}

// Keeps what was learnt of `key`: where it leads and, when it is small, its bytes.
void remember(FileCache& cache, const std::string& key, FileCache::Entry entry) {
  if (cache.entries.size() > 10000) {  // a crawl over many paths does not grow it forever
    cache.entries.clear();
    cache.held = 0;
  }
  auto [it, added] = cache.entries.try_emplace(key);
  if (!added && it->second.bytes) cache.held -= it->second.bytes->size();
  it->second = FileCache::Entry{};
  if (entry.bytes) makeRoom(cache, entry.bytes->size());
  if (entry.bytes && cache.held + entry.bytes->size() > cache.capacity) entry.bytes.reset();
  if (entry.bytes) cache.held += entry.bytes->size();
  entry.lastUse = ++cache.uses;
  it->second = std::move(entry);
}

}  // namespace

std::optional<PublishedFile> openPublishedFile(FileCache& cache, const std::filesystem::path& tree,
                                               const std::filesystem::path& file) {
  const std::string key = file.string();
  const auto now = std::chrono::steady_clock::now();
  FileCache::Entry known;
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end() && now - found->second.resolved < cache.resolveAgain) {
      found->second.lastUse = ++cache.uses;
      known = found->second;
    }
  }
  PublishedFile published;
  if (known.real.empty()) {
    std::error_code error;
    known.real = std::filesystem::canonical(file, error);
    known.resolved = now;
    if (error || !isInside(known.real, tree)) return std::nullopt;
  }
  published.path = known.real;
  // Not through a link: one put in place of the file since it was resolved is not followed.
  const FileName name{published.path, utf8FromPath(published.path), "file"};
  FileStamp stamp;
  if (!statFile(name, stamp).ok() || !stamp.regular) return std::nullopt;
  published.size = stamp.size;
  published.etag = etagFor(stamp);
  if (known.bytes && known.modified == stamp.modified && known.bytes->size() == stamp.size) {
    published.bytes = known.bytes;
    return published;
  }
  known.bytes.reset();
  known.modified = stamp.modified;
  if (stamp.size <= cache.largestFile) {
    std::string content;
    if (!readRegularFile(name, content).ok()) return std::nullopt;
    published.bytes = std::make_shared<const std::string>(std::move(content));
    published.size = published.bytes->size();
    // A file that changed while it was read is sent as read, and held once it stands still.
    if (published.size == stamp.size) known.bytes = published.bytes;
  }
  std::lock_guard<std::mutex> lock(cache.mutex);
  remember(cache, key, std::move(known));
  return published;
}

}  // namespace tovrel
