/*
 * Fills a ChangeStamp from a single stat call and reads the real-time clock. Both go through one
 * conversion to nanoseconds since the Unix epoch, so mayChangeUnseen can compare a reading time
 * with a file's times directly.
 */
#include "system/change_stamp.h"

#include <sys/stat.h>
#include <time.h>

namespace tovrel {
namespace {

std::int64_t ticksOf(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

const std::int64_t kStampTicksPerSecond = 1000000000;

ChangeStamp changeStampOf(const std::filesystem::path& path) {
  struct stat info;
  // Every failure of stat, not only a missing file, gives the default stamp.
  if (stat(path.c_str(), &info) != 0) return {};
  ChangeStamp stamp;
  stamp.present = true;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified = ticksOf(info.st_mtim);
  stamp.changed = ticksOf(info.st_ctim);
  stamp.volume = static_cast<std::uint64_t>(info.st_dev);
  stamp.identity = static_cast<std::uint64_t>(info.st_ino);
  return stamp;
}

std::int64_t stampClockNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return ticksOf(now);
}

}  // namespace tovrel
