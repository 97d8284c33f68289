#ifndef TOVREL_SYSTEM_CHANGE_STAMP_H_
#define TOVREL_SYSTEM_CHANGE_STAMP_H_

// What a watcher compares between two looks at a file to tell that it was saved.

#include <cstdint>
#include <filesystem>

namespace tovrel {

struct ChangeStamp {
  bool present = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;   // time of change, in ticks of kStampTicksPerSecond
  std::int64_t changed = 0;    // time of the last change of content or status (st_ctime,
                               // ChangeTime): one that restores `modified` still moves it
  std::uint64_t volume = 0;    // device, volume serial number
  std::uint64_t identity = 0;  // inode, file index: a file renamed into place has another
  bool operator==(const ChangeStamp&) const = default;
};

// Ticks of ChangeStamp's times per second: nanoseconds on POSIX systems, 100 ns on Windows.
extern const std::int64_t kStampTicksPerSecond;

// The stamp of what `path` leads to, links followed; not present when there is nothing to
// stat there.
ChangeStamp changeStampOf(const std::filesystem::path& path);

// The wall clock now, in the ticks and from the epoch of ChangeStamp's times.
std::int64_t stampClockNow();

// True while a save could leave `stamp` as it is: the file was read at `readAt` (by
// stampClockNow, taken before reading) within the coarsest time step of the file systems in
// use (two seconds, FAT's; network shares may be as coarse) of its time of change, so a
// later save in the same step may keep size and times. Such a file is read again and its
// content compared.
inline bool mayChangeUnseen(const ChangeStamp& stamp, std::int64_t readAt) {
  const std::int64_t last = stamp.modified > stamp.changed ? stamp.modified : stamp.changed;
  return stamp.present && readAt < last + 2 * kStampTicksPerSecond;
}

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_CHANGE_STAMP_H_
