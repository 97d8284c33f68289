/*
 * Opens a file by walking from the tree's folder one name at a time, so that a name swapped for a
 * link on the way is noticed instead of followed. When openInTree meets a link, targetNames works
 * out the names it stands for, and the walk starts again from the tree with those in its place.
 * Type, size and times are asked of the opened descriptor, not of the name. The readers start from
 * that size and use pread, so the descriptor's own position neither matters nor moves.
 */
#include "system/tree_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// Links followed for one file before it fails with ELOOP, which also ends links that lead in a
// circle.
constexpr int kMostLinks = 40;

Message reasonOf(int error) { return asGiven(std::generic_category().message(error)); }

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// The names of a link's target, taken from the folder at `at` (names under the tree):
// names under the tree again, or nothing when the target leads out of it or through a
// hidden name.
std::optional<std::vector<std::string>> targetNames(const fs::path& tree,
                                                    std::vector<std::string> at,
                                                    const std::string& target) {
  fs::path path(target);
  if (path.is_absolute()) {
    // Compared as text, which relies on the tree's own links being resolved: under /srv/tree,
    // /srv/tree/a.htm leaves a.htm, while /srv/other gives ../other and is refused.
    const fs::path relative = path.lexically_normal().lexically_relative(tree);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    path = relative;
    at.clear();
  }
  for (const fs::path& part : path) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // From sub, ../a.htm gives a.htm, but ../../a.htm finds nothing left to go up from and would
      // leave the tree.
      if (at.empty()) return std::nullopt;
      at.pop_back();
    } else if (name.starts_with('.')) {
      return std::nullopt;
    } else {
      at.push_back(name);
    }
  }
  return at;
}

bool isLink(int folder, const std::string& name, std::string& target) {
  struct stat info;
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
    return false;
  }
  // One byte more than the link's size: if that is filled too, the link has changed since fstatat
  // and its target may be cut short.
  target.assign(static_cast<size_t>(info.st_size) + 1, '\0');
  const ssize_t got = readlinkat(folder, name.c_str(), target.data(), target.size());
  if (got < 0 || static_cast<size_t>(got) >= target.size()) return false;
  target.resize(static_cast<size_t>(got));
  return true;
}

}  // namespace

TreeFile::~TreeFile() {
  if (native >= 0) close(static_cast<int>(native));
}

std::optional<TreeFile> openInTree(const fs::path& tree, std::span<const std::string> names,
                                   Message* whyNot) {
  const auto refuse = [whyNot](Message reason) -> std::optional<TreeFile> {
    if (whyNot != nullptr) *whyNot = std::move(reason);
    return std::nullopt;
  };
  std::vector<std::string> left(names.begin(), names.end());
  bool linked = false;
  for (int links = 0; links <= kMostLinks; ++links) {
    Descriptor folder{open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0) return refuse(reasonOf(errno));
    if (left.empty()) return refuse(reasonOf(ENOENT));
    std::vector<std::string> walked;
    bool followed = false;
    for (size_t i = 0; i < left.size() && !followed; ++i) {
      const bool last = i + 1 == left.size();
      // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a pipe without a writer from
      // holding up the last step.
      const int flags =
          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | (last ? O_NONBLOCK : O_DIRECTORY);
      Descriptor next{openat(folder.fd, left[i].c_str(), flags)};
      if (next.fd < 0) {
        // Kept before isLink makes calls that overwrite errno. ENOTDIR can mean a link where a
        // folder was wanted or a plain file there, and isLink tells them apart.
        const int error = errno;
        std::string target;
        if ((error != ELOOP && error != ENOTDIR) || !isLink(folder.fd, left[i], target)) {
          return refuse(reasonOf(error));
        }
        std::optional<std::vector<std::string>> names = targetNames(tree, walked, target);
        if (!names) return refuse(Text::kLinkLeadsOut);
        // The names after the link follow its target: sub/alias/a.htm, with alias leading to
        // ../maps, becomes maps/a.htm.
        names->insert(names->end(), left.begin() + static_cast<std::ptrdiff_t>(i) + 1, left.end());
        left = std::move(*names);
        followed = linked =
            true;  // walked again from the tree, with the link's target in its place
        continue;
      }
      if (!last) {
        // `next` now holds the folder just left and closes it at the end of this step.
        std::swap(folder.fd, next.fd);
        walked.push_back(left[i]);
        continue;
      }
      struct stat info;
      if (fstat(next.fd, &info) != 0) return refuse(reasonOf(errno));
      if (!S_ISREG(info.st_mode)) return refuse(Text::kNotARegularFile);
      TreeFile file;
      // From here the TreeFile closes the descriptor, and `next` no longer does.
      file.native = std::exchange(next.fd, -1);
      file.version = {
          static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
      if (linked) {
        file.linkTarget = std::move(walked);
        file.linkTarget.push_back(left[i]);
      }
      return file;
    }
  }
  return refuse(reasonOf(ELOOP));
}

Status readTreeFile(const TreeFile& file, std::string& content) {
  content.assign(static_cast<size_t>(file.version.size), '\0');
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = pread(static_cast<int>(file.native), content.data() + done,
                              content.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return pathlessFault("cannot read", std::generic_category().message(errno));
    // The file has become shorter since it was opened; content is cut to what was read.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  content.resize(done);
  return {};
}

Status readFileStart(const TreeFile& file, std::uint64_t most, LargeVector<char>& content) {
  content.clear();
  if (most == 0) return {};
  try {
    // The size it was opened with, and a byte more to find that it has grown.
    content.resize(static_cast<size_t>(std::min(file.version.size, most - 1) + 1));
    size_t done = 0;
    for (;;) {
      // Full, so there may be more. With a size told as 3 and `most` 11, the buffer goes from 4 to
      // 8 to 11 bytes; it starts with at least one, so doubling makes it grow.
      if (done == content.size()) {
        if (done >= most) break;
        content.resize(static_cast<size_t>(std::min<std::uint64_t>(most, 2 * done)));
      }
      const ssize_t got = pread(static_cast<int>(file.native), content.data() + done,
                                content.size() - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return pathlessFault(Text::kCannotReadFile, reasonOf(errno));
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    content.resize(done);
  } catch (const std::bad_alloc&) {
    return pathlessFault(Text::kCannotReadFile, reasonOf(ENOMEM));
  }
  return {};
}

}  // namespace tovrel
