#include "system/browser.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace tovrel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderPrefix = "tovrel-serve-";
constexpr char kPageName[] = "open-live-page.htm";

// The folders of forwarding files this program made, each locked by the descriptor held
// here until it is removed: a folder that no program holds locked is an earlier run's.
std::mutex heldMutex;
std::map<fs::path, int> held;

// A page that sends the browser on to `url` at once (an address of letters, digits and
// percent escapes, which needs no escaping in HTML).
std::string forwardingPage(const std::string& url) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset='UTF-8'/>\n"
         "<meta http-equiv='refresh' content='0;url=" +
         url + "'/>\n<title>tovrel-serve</title>\n</head>\n<body>\n<p><a href='" + url +
         "'>Open the live page</a></p>\n</body>\n</html>\n";
}

// Where the forwarding folders go: the user's own runtime folder where there is one, and the
// temporary folder.
std::vector<fs::path> forwarderBases() {
  std::vector<fs::path> bases;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') bases.emplace_back(runtime);
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (!error) bases.push_back(temporary);
  return bases;
}

bool writeAll(int out, const std::string& text) {
  return write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The page above in a new folder that only this user may enter, locked while this program
// runs; empty when it cannot be written.
fs::path writeForwarder(const std::string& url) {
  std::string folder;
  for (const fs::path& base : forwarderBases()) {
    folder = (base / (std::string(kFolderPrefix) + "XXXXXX")).string();
    if (mkdtemp(folder.data()) != nullptr) break;  // made with mode 0700
    folder.clear();
  }
  if (folder.empty()) return {};
  const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (lock >= 0) flock(lock, LOCK_EX);
  {
    std::lock_guard<std::mutex> guard(heldMutex);
    held[folder] = lock;
  }
  const fs::path file = fs::path(folder) / kPageName;
  const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const bool written = out >= 0 && writeAll(out, forwardingPage(url));
  if (out >= 0) close(out);
  if (!written) {
    removeForwarder(file);
    return {};
  }
  return file;
}

// Starts xdg-open on `argument` with nothing of this program's; its process, or 0.
pid_t startOpener(std::string argument) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // What xdg-open and the browser say is theirs, not this program's output.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Every descriptor is close-on-exec already; this also covers one that another thread has
  // just opened and not yet marked.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // This program ignores SIGPIPE, which a child would keep.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, "xdg-open", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : 0;
}

// Removes the forwarding folder `folder` of an earlier run, unless a running program holds
// it. One without its page yet may be one that a program is making now: it stays.
void removeIfStale(const fs::path& folder) {
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    return;
  }
  const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (lock < 0) return;
  if (fstat(lock, &info) == 0 && info.st_uid == geteuid() && flock(lock, LOCK_EX | LOCK_NB) == 0 &&
      unlinkat(lock, kPageName, 0) == 0) {
    rmdir(folder.c_str());
  }
  close(lock);
}

}  // namespace

BrowserOpened openInBrowser(const std::string& url, std::function<void()> notStarted) {
  BrowserOpened opened;
  opened.forwarder = writeForwarder(url);
  if (opened.forwarder.empty()) return opened;
  const pid_t child = startOpener(opened.forwarder.string());
  if (child == 0) {
    removeForwarder(opened.forwarder);
    opened.forwarder.clear();
    return opened;
  }
  std::thread([child, forwarder = opened.forwarder, notStarted = std::move(notStarted)] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    removeForwarder(forwarder);
    if (notStarted) notStarted();
  }).detach();
  opened.started = true;
  return opened;
}

bool openDocument(const fs::path& file) {
  const pid_t child = startOpener(file.string());
  if (child == 0) return false;
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

void removeForwarder(const fs::path& forwarder) {
  if (forwarder.empty()) return;
  std::error_code ignored;
  fs::remove(forwarder, ignored);
  fs::remove(forwarder.parent_path(), ignored);
  std::lock_guard<std::mutex> guard(heldMutex);
  auto lock = held.find(forwarder.parent_path());
  if (lock == held.end()) return;
  if (lock->second >= 0) close(lock->second);
  held.erase(lock);
}

void removeStaleForwarders() {
  for (const fs::path& base : forwarderBases()) {
    DIR* entries = opendir(base.c_str());
    if (entries == nullptr) continue;
    std::vector<fs::path> found;
    while (const dirent* entry = readdir(entries)) {
      const std::string_view name = entry->d_name;
      if (name.starts_with(kFolderPrefix) && name.size() == kFolderPrefix.size() + 6) {
        found.push_back(base / name);
      }
    }
    closedir(entries);
    for (const fs::path& folder : found) removeIfStale(folder);
  }
}

}  // namespace tovrel
