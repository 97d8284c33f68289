/*
 * Finds the program through /proc and prepares its signals and descriptor limit.
 */
#include "system/process.h"

#include <signal.h>
#include <sys/resource.h>

#include <system_error>

namespace tovrel {

std::filesystem::path programPath() {
  std::error_code error;
  return std::filesystem::canonical("/proc/self/exe", error);
}

void prepareProcess() {
  // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

std::string outOfMemoryReason() { return std::generic_category().message(ENOMEM); }

}  // namespace tovrel
