#include "system/user_secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "system/random.h"
#include "system/user_settings.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

constexpr char kKeyName[] = "serve-key";
constexpr size_t kKeyLength = 64;

fs::path secretFolder() {
  const fs::path data = localDataFolder();
  return data.empty() ? data : data / "tovrel";
}

Status secretFault(const fs::path& path, Message reason) {
  return fault(Text::kCannotKeepSecret, path.string(), std::move(reason));
}

Status systemFault(const fs::path& path, int error) {
  return secretFault(path, asGiven(std::generic_category().message(error)));
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// The key in the folder `folder`: true with it in `secret`, false when there is none that
// only this user could have read.
bool readKey(int folder, std::string& secret) {
  Descriptor key{openat(folder, kKeyName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
  struct stat info;
  if (key.fd < 0 && errno == ENOENT) return false;
  if (key.fd < 0 || fstat(key.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
    unlinkat(folder, kKeyName, 0);  // seen by others, or not made by this program: made anew
    return false;
  }
  secret.assign(kKeyLength + 1, '\0');
  const ssize_t got = read(key.fd, secret.data(), secret.size());
  secret.resize(got > 0 ? static_cast<size_t>(got) : 0);
  if (secret.size() == kKeyLength &&
      secret.find_first_not_of("0123456789abcdef") == std::string::npos) {
    return true;
  }
  unlinkat(folder, kKeyName, 0);  // keys are written whole: this one was spoilt
  return false;
}

// A new key, written whole under a name of its own and then linked into place, so that a
// program that reads it meanwhile finds it whole or not at all; two that make one at once
// both end with the one that was linked first.
Status makeKey(int folder, const fs::path& path, std::string& secret) {
  const std::string made = randomHex(kKeyLength / 2);
  if (made.empty()) return secretFault(path, Text::kNoRandomNumbers);
  const std::string partial = std::string(kKeyName) + "." + randomHex(8);
  {
    Descriptor out{openat(folder, partial.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (out.fd < 0) return systemFault(path, errno);
    if (write(out.fd, made.data(), made.size()) != static_cast<ssize_t>(made.size())) {
      const int error = errno != 0 ? errno : EIO;
      unlinkat(folder, partial.c_str(), 0);
      return systemFault(path, error);
    }
  }
  const int linked = linkat(folder, partial.c_str(), folder, kKeyName, 0) == 0 ? 0 : errno;
  unlinkat(folder, partial.c_str(), 0);
  if (linked != 0 && linked != EEXIST) return systemFault(path, linked);
  if (!readKey(folder, secret)) return secretFault(path, Text::kChangedWhileRead);
  return {};
}

}  // namespace

Status userSecret(std::string& secret) {
  const fs::path folderPath = secretFolder();
  if (folderPath.empty()) return secretFault("~/.local/state/tovrel", Text::kNoHomeFolder);
  std::error_code ignored;
  fs::create_directories(folderPath.parent_path(), ignored);
  if (mkdir(folderPath.c_str(), 0700) != 0 && errno != EEXIST) {
    return systemFault(folderPath, errno);
  }
  Descriptor folder{open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  struct stat info;
  if (folder.fd < 0 || fstat(folder.fd, &info) != 0) return systemFault(folderPath, errno);
  if (info.st_uid != geteuid()) return secretFault(folderPath, Text::kFolderOfAnotherUser);
  // Others may have read a key while they could enter the folder: it is made anew.
  if ((info.st_mode & 077) != 0) {
    if (fchmod(folder.fd, 0700) != 0) return systemFault(folderPath, errno);
    unlinkat(folder.fd, kKeyName, 0);
  }
  if (readKey(folder.fd, secret)) return {};
  return makeKey(folder.fd, folderPath / kKeyName, secret);
}

void forgetUserSecret() {
  const fs::path folder = secretFolder();
  if (!folder.empty()) unlink((folder / kKeyName).c_str());
}

}  // namespace tovrel
