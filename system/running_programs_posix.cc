/*
 * Finds processes by reading /proc, and watches or ends them with kill().
 */
#include "system/running_programs.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// Signal 0 sends nothing and only checks that the process exists; EPERM means it does, but may not
// be signalled by this user.
bool running(int id) { return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM; }

}  // namespace

std::vector<int> processesRunning(const fs::path& program) {
  std::vector<int> found;
  std::error_code error;
  // The exe links in /proc hold resolved paths, so the wanted path must be resolved too.
  const fs::path wanted = fs::weakly_canonical(program, error);
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only entries named by digits alone are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int id = std::stoi(name);
    struct stat owner {};
    if (id == getpid() || stat(entry.path().c_str(), &owner) != 0 || owner.st_uid != getuid()) {
      continue;
    }
    std::error_code unreadable;
    // A failed read gives an empty path, which the error check keeps from counting as a match.
    if (fs::read_symlink(entry.path() / "exe", unreadable) == wanted && !unreadable) {
      found.push_back(id);
    }
  }
  return found;
}

bool waitForProcessEnd(int id, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running(id)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void endProcess(int id) { kill(static_cast<pid_t>(id), SIGKILL); }

}  // namespace tovrel
