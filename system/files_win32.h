#ifndef TOVREL_SYSTEM_FILES_WIN32_H_
#define TOVREL_SYSTEM_FILES_WIN32_H_

// For files_win32.cc and its test only.

#include <string>

#include "system/files.h"
#include "system/windows_text_win32.h"

namespace tovrel {

// Reads the open file `handle` of `file` to its end, and closes it. With `regularOnly`, a
// handle that is no file on a disk, or is a link, is a fault.
Status readHandle(HANDLE handle, const FileName& file, std::string& content, bool regularOnly);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_FILES_WIN32_H_
