/*
 * Opens published files through openInTree and answers from memory when the version just opened
 * equals the one held. Otherwise the file is read and held, or handed over open when it is larger
 * than the cache takes. The cache's mutex guards its map and counters but is not held while a file
 * is opened or read, so two threads may read the same file at once, and the later one replaces the
 * entry.
 */
#include "serve/http/file_cache.h"

#include <vector>

namespace tovrel {
namespace {

// Joins the version's numbers with dashes inside the quotes an ETag needs: 1, 2, 8, 30 and 40 give
// "1-2-8-30-40".
std::string etagFor(const FileVersion& version) {
  std::string etag = "\"";
  for (const std::uint64_t part :
       {version.device, version.index, version.size, static_cast<std::uint64_t>(version.modified),
        static_cast<std::uint64_t>(version.changed)}) {
    if (etag.size() > 1) etag += '-';
    etag += std::to_string(part);
  }
  return etag + "\"";
}

// Drops the bytes used longest ago until `needed` more fit.
void makeRoom(FileCache& cache, std::uint64_t needed) {
  // The caller holds the mutex. Entries stay in the map with null bytes, so iterators to them
  // remain valid.
  while (cache.held + needed > cache.capacity) {
    auto oldest = cache.entries.end();
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
      if (it->second.bytes &&
          (oldest == cache.entries.end() || it->second.lastUse < oldest->second.lastUse)) {
        oldest = it;
      }
    }
    // Nothing is left to drop, so `needed` alone is over the capacity.
    if (oldest == cache.entries.end()) return;
    cache.held -= oldest->second.bytes->size();
    oldest->second.bytes.reset();
  }
}

// Keeps the bytes of `key` as they were read.
void remember(FileCache& cache, const std::string& key, FileCache::Entry entry) {
  if (cache.entries.size() > 10000) {  // a crawl over many paths does not grow it forever
    // Must come before the entry is looked up below, since clearing would invalidate its iterator.
    cache.entries.clear();
    cache.held = 0;
  }
  auto [it, added] = cache.entries.try_emplace(key);
  if (!added && it->second.bytes) cache.held -= it->second.bytes->size();
  // The old bytes were just taken off `held`; emptying the entry keeps makeRoom from choosing it
  // and subtracting them again.
  it->second = FileCache::Entry{};
  makeRoom(cache, entry.bytes->size());
  // Bytes too large for the whole cache are not held; the entry stays empty and the next request
  // reads the file again.
  if (cache.held + entry.bytes->size() > cache.capacity) return;
  cache.held += entry.bytes->size();
  entry.lastUse = ++cache.uses;
  it->second = std::move(entry);
}

// Gives each name as UTF-8 bytes, whatever encoding the platform's paths use.
std::vector<std::string> namesOf(const std::filesystem::path& relative) {
  std::vector<std::string> names;
  for (const std::filesystem::path& part : relative) {
    const std::u8string name = part.u8string();
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

}  // namespace

// The view points into `file` or into what `asked` views, so it must not outlive them.
std::string_view servedName(const PublishedFile& file, std::string_view asked) {
  return file.linkTarget.empty() ? asked : std::string_view(file.linkTarget.back());
}

std::optional<PublishedFile> openPublishedFile(FileCache& cache, const std::filesystem::path& tree,
                                               const std::filesystem::path& file) {
  std::optional<TreeFile> opened = openInTree(tree, namesOf(file.lexically_relative(tree)));
  if (!opened) return std::nullopt;
  PublishedFile published;
  published.linkTarget = opened->linkTarget;
  published.size = opened->version.size;
  published.etag = etagFor(opened->version);
  const std::string key = file.string();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end() && found->second.bytes &&
        found->second.version == opened->version) {
      found->second.lastUse = ++cache.uses;
      published.bytes = found->second.bytes;
      return published;
    }
  }
  if (opened->version.size > cache.largestFile) {
    // The caller gets the open file itself, so what it sends is the file that was checked, even if
    // the path is replaced meanwhile.
    published.file = std::make_shared<TreeFile>(std::move(*opened));
    return published;
  }
  std::string content;
  if (!readTreeFile(*opened, content).ok())
    return std::nullopt;  // not published, whatever the reason
  published.bytes = std::make_shared<const std::string>(std::move(content));
  published.size = published.bytes->size();
  // A file that changed while it was read is sent as read, and held once it stands still.
  if (published.size != opened->version.size) return published;
  std::lock_guard<std::mutex> lock(cache.mutex);
  remember(cache, key, {published.bytes, opened->version, 0});
  return published;
}

}  // namespace tovrel
