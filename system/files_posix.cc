#include "system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

#include "system/files_internal.h"

namespace fs = std::filesystem;

namespace tovrel {

const NameUnits kFileNameUnits = NameUnits::kBytes;

namespace {

// The system's reason for the errno of a call that failed; `otherwise` when it set none.
std::string reasonFor(int error, int otherwise) {
  return std::generic_category().message(error != 0 ? error : otherwise);
}

// Reads from `descriptor` into `bytes` until it is full or the file ends; the bytes read, or
// -1 with errno set.
ssize_t readSome(int descriptor, char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(descriptor, bytes + done, size - done);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Reads the open file `descriptor` to its end, and closes it.
template <typename Bytes>
Status readOpened(int descriptor, const FileName& file, Bytes& content, bool regularOnly) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    const int error = errno;
    close(descriptor);
    return fileFault(FileAction::kRead, file, reasonFor(error, EIO));
  }
  if (regularOnly && !S_ISREG(info.st_mode)) {
    close(descriptor);
    return fileFault(FileAction::kRead, file, Message{Text::kNotARegularFile});
  }
  int error = 0;
  try {
    // One read of the whole file; the rest only matters for a file that grows meanwhile or
    // whose size the system cannot tell in advance.
    content.clear();
    content.resize(S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0);
    ssize_t got = readSome(descriptor, content.data(), content.size());
    if (got >= 0 && static_cast<size_t>(got) < content.size())
      content.resize(static_cast<size_t>(got));
    // Read on past the size told, in case the file has grown.
    char chunk[1 << 16];
    while (got >= 0 && (got = readSome(descriptor, chunk, sizeof chunk)) > 0) {
      content.insert(content.end(), chunk, chunk + got);
    }
    if (got < 0) error = errno != 0 ? errno : EIO;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  close(descriptor);
  if (error != 0) return fileFault(FileAction::kRead, file, reasonFor(error, EIO));
  return {};
}

template <typename Bytes>
Status readFile(const FileName& file, Bytes& content, int flags, bool regularOnly) {
  errno = 0;
  const int descriptor = open(file.native.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (descriptor < 0) return fileFault(FileAction::kRead, file, reasonFor(errno, ENOENT));
  return readOpened(descriptor, file, content, regularOnly);
}

}  // namespace

bool isPathSeparator(char c) { return c == '/'; }

bool sameFileNames(std::string_view a, std::string_view b) { return a == b; }

std::string nameTooLongReason() { return reasonFor(ENAMETOOLONG, ENAMETOOLONG); }

OpenedFile createNewFile(const fs::path& path) {
  errno = 0;
  // "e": close-on-exec, so that no program started meanwhile holds the file.
  std::FILE* file = std::fopen(path.c_str(), "wbxe");
  if (file == nullptr) return {nullptr, reasonFor(errno, EACCES)};
  std::setvbuf(file, nullptr, _IONBF, 0);  // a page comes in large pieces already
  return {file, {}};
}

Status readWholeFile(const FileName& file, std::string& content) {
  return readFile(file, content, 0, false);
}

Status readWholeFile(const FileName& file, LargeVector<char>& content) {
  return readFile(file, content, 0, false);
}

Status readRegularFile(const FileName& file, std::string& content) {
  return readFile(file, content, O_NONBLOCK | O_NOFOLLOW, true);
}

namespace {

// The stamp of `file` by `call`: lstat, or stat, which follows links.
Status stampBy(int (*call)(const char*, struct stat*), const FileName& file, FileStamp& stamp) {
  struct stat info;
  if (call(file.native.c_str(), &info) != 0) {
    return fileFault(FileAction::kRead, file, reasonFor(errno, ENOENT));
  }
  stamp.regular = S_ISREG(info.st_mode);
  stamp.folder = S_ISDIR(info.st_mode);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return {};
}

}  // namespace

Status statFile(const FileName& file, FileStamp& stamp) { return stampBy(lstat, file, stamp); }

Status statTarget(const FileName& file, FileStamp& stamp) { return stampBy(stat, file, stamp); }

Status listFolder(const FileName& folder, std::vector<std::string>& names) {
  DIR* entries = opendir(folder.native.c_str());
  if (entries == nullptr) return fileFault(FileAction::kRead, folder, reasonFor(errno, ENOENT));
  names.clear();
  errno = 0;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int error = errno;
  closedir(entries);
  if (error != 0) return fileFault(FileAction::kRead, folder, reasonFor(error, EIO));
  return {};
}

Status resolvePath(const FileName& file, fs::path& real) {
  char resolved[PATH_MAX];
  if (realpath(file.native.c_str(), resolved) == nullptr) {
    return fileFault(FileAction::kRead, file, reasonFor(errno, ENOENT));
  }
  real = resolved;
  return {};
}

Status checkWritable(const FileName& file) {
  errno = 0;
  std::FILE* opened = std::fopen(file.native.c_str(), "abe");
  if (opened == nullptr) return fileFault(FileAction::kWrite, file, reasonFor(errno, EACCES));
  std::fclose(opened);
  return {};
}

Status replaceFile(const fs::path& temporary, const FileName& file) {
  std::error_code error;
  // The new page keeps the old one's permission bits: a page made readable by others, or
  // private, stays so. A new page keeps the default mode.
  const fs::file_status old = fs::status(file.native, error);
  if (!error && fs::is_regular_file(old)) {
    fs::permissions(temporary, old.permissions() & fs::perms::all, error);
  }
  fs::rename(temporary, file.native, error);
  if (!error) return {};
  removeTemporaryFile(temporary);
  return fileFault(FileAction::kReplace, file, error.message());
}

Status writeBytes(std::FILE* opened, std::string_view text, const FileName& file) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), opened) == text.size()) return {};
  return fileFault(FileAction::kWrite, file, reasonFor(errno, EIO));
}

Status closeFile(std::FILE* opened, const FileName& file) {
  errno = 0;
  if (std::fclose(opened) == 0) return {};
  return fileFault(FileAction::kWrite, file, reasonFor(errno, EIO));
}

void startWriteBack(std::FILE* opened, uint64_t from, uint64_t to) {
#ifdef __linux__
  sync_file_range(fileno(opened), static_cast<off_t>(from), static_cast<off_t>(to - from),
                  SYNC_FILE_RANGE_WRITE);
#else
  (void)opened;
  (void)from;
  (void)to;
#endif
}

}  // namespace tovrel
