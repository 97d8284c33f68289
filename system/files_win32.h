#ifndef TOVREL_SYSTEM_FILES_WIN32_H_
#define TOVREL_SYSTEM_FILES_WIN32_H_

// For files_win32.cc and its test only.

#include <filesystem>
#include <functional>
#include <string>

#include "system/files.h"
#include "system/windows_text_win32.h"

namespace tovrel {

// Reads the open file `handle` of `file` to its end, and closes it. With `regularOnly`, a
// handle that is no file on a disk, or is a link, is a fault.
Status readHandle(HANDLE handle, const FileName& file, std::string& content, bool regularOnly);

// replaceFile, which calls `wait` before each further try of a rename refused while the
// file may be held open by another program; replaceFile itself sleeps.
Status replaceFileWaiting(const std::filesystem::path& temporary, const FileName& file,
                          const std::function<void(unsigned milliseconds)>& wait);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_FILES_WIN32_H_
