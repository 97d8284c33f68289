#include "system/browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// A page that sends the browser on to `url` at once (an address of letters, digits and
// percent escapes, which needs no escaping in HTML).
std::string forwardingPage(const std::string& url) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset='UTF-8'/>\n"
         "<meta http-equiv='refresh' content='0;url=" +
         url + "'/>\n<title>tovrel-serve</title>\n</head>\n<body>\n<p><a href='" + url +
         "'>Open the live page</a></p>\n</body>\n</html>\n";
}

// The page above in a new folder that only this user may enter, in the user's own runtime
// folder where there is one; empty when it cannot be written.
fs::path writeForwarder(const std::string& url) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  std::string folder;
  for (const fs::path& base :
       {runtime != nullptr && *runtime == '/' ? fs::path(runtime) : fs::path(),
        error ? fs::path() : temporary}) {
    folder = (base / "tovrel-serve-XXXXXX").string();
    if (!base.empty() && mkdtemp(folder.data()) != nullptr) break;  // made with mode 0700
    folder.clear();
  }
  if (folder.empty()) return {};
  const fs::path file = fs::path(folder) / "open-live-page.htm";
  const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const std::string page = forwardingPage(url);
  const bool written =
      out >= 0 && write(out, page.data(), page.size()) == static_cast<ssize_t>(page.size());
  if (out >= 0) close(out);
  if (!written) {
    removeForwarder(file);
    return {};
  }
  return file;
}

// Starts xdg-open on `argument` without waiting for it; false when it cannot be started.
bool startXdgOpen(std::string argument) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // What xdg-open and the browser say is theirs, not this program's output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

BrowserOpened openInBrowser(const std::string& url) {
  BrowserOpened opened;
  opened.forwarder = writeForwarder(url);
  if (opened.forwarder.empty()) return opened;
  opened.started = startXdgOpen(opened.forwarder.string());
  if (!opened.started) {
    removeForwarder(opened.forwarder);
    opened.forwarder.clear();
  }
  return opened;
}

bool openDocument(const std::filesystem::path& file) { return startXdgOpen(file.string()); }

void removeForwarder(const std::filesystem::path& forwarder) {
  if (forwarder.empty()) return;
  std::error_code ignored;
  fs::remove(forwarder, ignored);
  fs::remove(forwarder.parent_path(), ignored);
}

}  // namespace tovrel
