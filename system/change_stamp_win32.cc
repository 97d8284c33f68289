/*
 * Fills a ChangeStamp through a handle opened on the file, and reads the system clock. File times
 * and clock both count 100 ns steps from the start of 1601, so they compare without conversion.
 * NOMINMAX keeps windows.h from defining min and max as macros.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "system/change_stamp.h"

#include <windows.h>

namespace tovrel {
namespace {

std::int64_t ticksOf(LARGE_INTEGER time) { return static_cast<std::int64_t>(time.QuadPart); }

}  // namespace

const std::int64_t kStampTicksPerSecond = 10000000;

ChangeStamp changeStampOf(const std::filesystem::path& path) {
  // No access to the content, and every sharing allowed: an editor may replace the file
  // while it is looked at.
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  ChangeStamp stamp;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO times;
  // Both queries must succeed before a field is set: the second is there for ChangeTime, which the
  // first does not give. Otherwise the stamp stays not present, and the handle is still closed
  // below.
  if (GetFileInformationByHandle(file, &info) &&
      GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times)) {
    stamp.present = true;
    // The high half counts units of 4 GiB: high 1 and low 5 make 4294967301 bytes.
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified = ticksOf(times.LastWriteTime);
    stamp.changed = ticksOf(times.ChangeTime);
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.identity = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  CloseHandle(file);
  return stamp;
}

std::int64_t stampClockNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                                   now.dwLowDateTime);
}

}  // namespace tovrel
