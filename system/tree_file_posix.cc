#include "system/tree_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace tovrel {
namespace {

namespace fs = std::filesystem;

constexpr int kMostLinks = 40;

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
    const fs::path relative = path.lexically_normal().lexically_relative(tree);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    path = relative;
    at.clear();
  }
  for (const fs::path& part : path) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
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

std::optional<TreeFile> openInTree(const fs::path& tree, std::span<const std::string> names) {
  std::vector<std::string> left(names.begin(), names.end());
  for (int links = 0; links <= kMostLinks; ++links) {
    Descriptor folder{open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0 || left.empty()) return std::nullopt;
    std::vector<std::string> walked;
    bool followed = false;
    for (size_t i = 0; i < left.size() && !followed; ++i) {
      const bool last = i + 1 == left.size();
      const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
      Descriptor next{openat(folder.fd, left[i].c_str(), flags)};
      if (next.fd < 0) {
        std::string target;
        if ((errno != ELOOP && errno != ENOTDIR) || !isLink(folder.fd, left[i], target)) {
          return std::nullopt;
        }
        std::optional<std::vector<std::string>> names = targetNames(tree, walked, target);
        if (!names) return std::nullopt;
        names->insert(names->end(), left.begin() + static_cast<std::ptrdiff_t>(i) + 1, left.end());
        left = std::move(*names);
        followed = true;  // walked again from the tree, with the link's target in its place
        continue;
      }
      if (!last) {
        std::swap(folder.fd, next.fd);
        walked.push_back(left[i]);
        continue;
      }
      struct stat info;
      if (fstat(next.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
      TreeFile file;
      file.native = std::exchange(next.fd, -1);
      file.version = {
          static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
      return file;
    }
  }
  return std::nullopt;
}

Status readTreeFile(const TreeFile& file, std::string& content) {
  content.assign(static_cast<size_t>(file.version.size), '\0');
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = pread(static_cast<int>(file.native), content.data() + done,
                              content.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return pathlessFault("cannot read", std::generic_category().message(errno));
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  content.resize(done);
  return {};
}

}  // namespace tovrel
