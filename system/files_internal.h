#ifndef TOVREL_SYSTEM_FILES_INTERNAL_H_
#define TOVREL_SYSTEM_FILES_INTERNAL_H_

// What files.cc needs of files_posix.cc and files_win32.cc.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "system/files.h"
#include "system/temporary_name.h"

namespace tovrel {

// What the file system counts in the length of a name.
extern const NameUnits kFileNameUnits;

// A file opened for writing bytes, or the system's reason why it could not be.
struct OpenedFile {
  std::FILE* file = nullptr;
  std::string reason;
};

// Creates the file `path`, which must not exist yet, and opens it for writing bytes.
OpenedFile createNewFile(const std::filesystem::path& path);

// Whether two paths of UTF-8 text name the same file: exactly, or on Windows in any letter
// case.
bool sameFileNames(std::string_view a, std::string_view b);

// The system's reason why a name is too long.
std::string nameTooLongReason();

// What was done to a file when it failed.
enum class FileAction { kRead, kWrite, kCreate, kReplace };

// "cannot read list file: 'family.lst': <reason>" of `action` on `file`, with the system's
// reason or the program's own.
Status fileFault(FileAction action, const FileName& file, Message reason);
Status fileFault(FileAction action, const FileName& file, std::string systemReason);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_FILES_INTERNAL_H_
