#include "system/files.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <iterator>
#include <new>

#include "system/files_internal.h"
#include "system/files_win32.h"

// Windows' own calls rather than the C library's, so that a fault comes with Windows' reason:
// a page that another program holds open, say, is "being used by another process", where
// the C library would say only "Permission denied".

#ifndef ERROR_DIRECTORY_NOT_SUPPORTED  // not in every MinGW's headers
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

namespace fs = std::filesystem;

namespace tovrel {

const NameUnits kFileNameUnits = NameUnits::kUtf16;

namespace {

bool isFolder(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A handle of Windows as a C library stream, opened with `flags` and `mode`.
OpenedFile streamOf(HANDLE handle, int flags, const char* mode) {
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
  if (descriptor == -1) {
    CloseHandle(handle);
    return {nullptr, windowsReason(ERROR_TOO_MANY_OPEN_FILES)};
  }
  std::FILE* file = _fdopen(descriptor, mode);
  if (file == nullptr) {
    _close(descriptor);
    return {nullptr, windowsReason(ERROR_TOO_MANY_OPEN_FILES)};
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  return {file, {}};
}

// Reads from `handle` into `bytes` until it is full or the file ends, the bytes read in
// `done`; false when the read failed, with the error in `error`.
bool readSome(HANDLE handle, char* bytes, size_t size, size_t& done, DWORD& error) {
  done = 0;
  while (done < size) {
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size - done, 1 << 30));
    DWORD got = 0;
    if (!ReadFile(handle, bytes + done, wanted, &got, nullptr)) {
      error = GetLastError();
      return error == ERROR_BROKEN_PIPE;  // a pipe whose writer has ended
    }
    if (got == 0) break;
    done += got;
  }
  return true;
}

template <typename Bytes>
Status readHandleInto(HANDLE handle, const FileName& file, Bytes& content, bool regularOnly) {
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  BY_HANDLE_FILE_INFORMATION information;
  const bool link = disk && GetFileInformationByHandle(handle, &information) &&
                    (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (regularOnly && (!disk || link)) {
    CloseHandle(handle);
    return fileFault(FileAction::kRead, file, Message{Text::kNotARegularFile});
  }
  DWORD error = ERROR_SUCCESS;
  try {
    LARGE_INTEGER size;
    content.clear();
    content.resize(disk && GetFileSizeEx(handle, &size) ? static_cast<size_t>(size.QuadPart) : 0);
    size_t got = 0;
    bool read = readSome(handle, content.data(), content.size(), got, error);
    if (read && got < content.size()) content.resize(got);
    char chunk[1 << 16];
    while (read && (read = readSome(handle, chunk, sizeof chunk, got, error)) && got > 0) {
      content.insert(content.end(), chunk, chunk + got);
    }
    if (read) error = ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  CloseHandle(handle);
  if (error != ERROR_SUCCESS) return fileFault(FileAction::kRead, file, windowsReason(error));
  return {};
}

}  // namespace

Status readHandle(HANDLE handle, const FileName& file, std::string& content, bool regularOnly) {
  return readHandleInto(handle, file, content, regularOnly);
}

namespace {

template <typename Bytes>
Status readFile(const FileName& file, Bytes& content, DWORD flags, bool regularOnly) {
  if (isFolder(file.native)) {
    return fileFault(FileAction::kRead, file, windowsReason(ERROR_DIRECTORY_NOT_SUPPORTED));
  }
  // Shared for deleting too, so that a file can be replaced while it is being read.
  const HANDLE handle = CreateFileW(file.native.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return fileFault(FileAction::kRead, file, windowsReason(GetLastError()));
  }
  return readHandleInto(handle, file, content, regularOnly);
}

}  // namespace

bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

bool sameFileNames(std::string_view a, std::string_view b) {
  const std::wstring wideA = wideFromUtf8(a), wideB = wideFromUtf8(b);
  return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                              static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

std::string nameTooLongReason() { return windowsReason(ERROR_FILENAME_EXCED_RANGE); }

OpenedFile createNewFile(const fs::path& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, windowsReason(GetLastError())};
  return streamOf(handle, _O_WRONLY, "wb");
}

Status readWholeFile(const FileName& file, std::string& content) {
  return readFile(file, content, FILE_ATTRIBUTE_NORMAL, false);
}

Status readWholeFile(const FileName& file, LargeVector<char>& content) {
  return readFile(file, content, FILE_ATTRIBUTE_NORMAL, false);
}

Status readRegularFile(const FileName& file, std::string& content) {
  return readFile(file, content, FILE_FLAG_OPEN_REPARSE_POINT, true);
}

Status statFile(const FileName& file, FileStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file.native.c_str(), GetFileExInfoStandard, &data)) {
    return fileFault(FileAction::kRead, file, windowsReason(GetLastError()));
  }
  stamp.regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                                            FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  stamp.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.modified = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
  return {};
}

Status statTarget(const FileName& file, FileStamp& stamp) {
  // Opened, links followed, only to be looked at.
  const HANDLE handle = CreateFileW(file.native.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return fileFault(FileAction::kRead, file, windowsReason(GetLastError()));
  }
  // A device (NUL, a console) is there, and no file on a disk.
  const DWORD type = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION data{};
  const bool known = type != FILE_TYPE_DISK || GetFileInformationByHandle(handle, &data);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!known) return fileFault(FileAction::kRead, file, windowsReason(error));
  stamp.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  stamp.regular = !stamp.folder && type == FILE_TYPE_DISK;
  stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.modified = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
  return {};
}

Status listFolder(const FileName& folder, std::vector<std::string>& names) {
  WIN32_FIND_DATAW entry;
  const HANDLE found = FindFirstFileW((folder.native / L"*").c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) {
    return fileFault(FileAction::kRead, folder, windowsReason(GetLastError()));
  }
  names.clear();
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8FromWide(name));
  } while (FindNextFileW(found, &entry));
  const DWORD error = GetLastError();
  FindClose(found);
  if (error != ERROR_NO_MORE_FILES)
    return fileFault(FileAction::kRead, folder, windowsReason(error));
  return {};
}

Status resolvePath(const FileName& file, fs::path& real) {
  const HANDLE handle = CreateFileW(file.native.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return fileFault(FileAction::kRead, file, windowsReason(GetLastError()));
  }
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length < path.size()) break;
    path.resize(length + 1);
  }
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (length == 0) return fileFault(FileAction::kRead, file, windowsReason(error));
  path.resize(length);
  // "\\?\C:\maps" is "C:\maps"; a share's "\\?\UNC\server\share" is "\\server\share".
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    path = L"\\" + path.substr(7);
  } else if (path.starts_with(L"\\\\?\\")) {
    path = path.substr(4);
  }
  real = fs::path(path);
  return {};
}

Status checkWritable(const FileName& file) {
  const DWORD attributes = GetFileAttributesW(file.native.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return fileFault(FileAction::kWrite, file, windowsReason(ERROR_DIRECTORY_NOT_SUPPORTED));
  }
  // Wine lets a read-only file be opened for writing; Windows refuses it with this reason.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return fileFault(FileAction::kWrite, file, windowsReason(ERROR_ACCESS_DENIED));
  }
  const HANDLE handle = CreateFileW(file.native.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  // Windows checks the access before the sharing: a program that holds the file open, not
  // letting others write, does not make it unwritable. The page is renamed over, not written.
  if (error != ERROR_SUCCESS && error != ERROR_SHARING_VIOLATION) {
    return fileFault(FileAction::kWrite, file, windowsReason(error));
  }
  return {};
}

namespace {

// Whether a rename over `file` that failed with `error` may have been refused only while
// another program held the file open: a reader, an indexer, a virus scanner.
bool mayBeHeldOpen(DWORD error, const fs::path& file) {
  if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                                   FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAPlainFile) == 0;
}

// The waits before each further try: about two seconds in all, as git for Windows waits.
constexpr unsigned kReplaceWaits[] = {10, 20, 40, 80, 160, 320, 320, 320, 320, 320};

}  // namespace

Status replaceFileWaiting(const fs::path& temporary, const FileName& file,
                          const std::function<void(unsigned milliseconds)>& wait) {
  DWORD error = ERROR_SUCCESS;
  for (size_t tried = 0;; ++tried) {
    if (MoveFileExW(temporary.c_str(), file.native.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
    error = GetLastError();
    if (tried == std::size(kReplaceWaits) || !mayBeHeldOpen(error, file.native)) break;
    wait(kReplaceWaits[tried]);
  }
  removeTemporaryFile(temporary);
  if (mayBeHeldOpen(error, file.native)) {
    return fileFault(FileAction::kReplace, file,
                     Message{Text::kOpenInAnotherProgram, {windowsReason(error)}});
  }
  return fileFault(FileAction::kReplace, file, windowsReason(error));
}

Status replaceFile(const fs::path& temporary, const FileName& file) {
  return replaceFileWaiting(temporary, file, [](unsigned milliseconds) { Sleep(milliseconds); });
}

Status writeBytes(std::FILE* opened, std::string_view text, const FileName& file) {
  // The stream is unbuffered: its bytes go straight to the handle.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(opened)));
  while (!text.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(text.size(), 1 << 30));
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), wanted, &written, nullptr)) {
      return fileFault(FileAction::kWrite, file, windowsReason(GetLastError()));
    }
    if (written == 0) return fileFault(FileAction::kWrite, file, windowsReason(ERROR_WRITE_FAULT));
    text.remove_prefix(written);
  }
  return {};
}

Status closeFile(std::FILE* opened, const FileName& file) {
  SetLastError(ERROR_SUCCESS);
  if (std::fclose(opened) == 0) return {};
  const DWORD error = GetLastError();
  return fileFault(FileAction::kWrite, file,
                   windowsReason(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT));
}

void startWriteBack(std::FILE*, uint64_t, uint64_t) {}

}  // namespace tovrel
