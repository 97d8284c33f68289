#include "driver/file_system.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "driver/temporary_name.h"

#ifdef __linux__
#include <fcntl.h>
#endif
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED  // not in every MinGW's headers
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
#endif

namespace fs = std::filesystem;

namespace tovrel {
namespace {

enum class Mode { kRead, kCreateNew, kAppend };

// A file opened for reading or writing bytes, or the system's reason why it could not be.
struct Opened {
  std::FILE* file = nullptr;
  std::string reason;
};

// The system's reason for the errno of a call that failed; `otherwise` when it set none.
std::string reasonFor(int error, int otherwise) {
  return std::generic_category().message(error != 0 ? error : otherwise);
}

#ifdef _WIN32
// The system's own words for a Windows error, in the user's language, on one line.
std::string windowsReason(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
    wide.pop_back();
  }
  if (wide.empty()) {
    // Not every system has words for every code: Wine has none for a folder's.
    return code == ERROR_DIRECTORY_NOT_SUPPORTED ? "it is a folder"
                                                 : "Windows error " + std::to_string(code);
  }
  std::string reason = utf8FromWide(wide);
  for (char& c : reason) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return reason;
}

// Windows' own calls rather than the C library's, so that a fault comes with Windows' reason:
// a page that another program holds open, say, is "being used by another process", where
// the C library would say only "Permission denied".
Opened openFile(const fs::path& path, Mode mode) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      mode != Mode::kCreateNew) {
    return {nullptr, windowsReason(ERROR_DIRECTORY_NOT_SUPPORTED)};
  }
  // Wine lets a read-only file be opened for writing; Windows refuses it with this reason.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      mode == Mode::kAppend) {
    return {nullptr, windowsReason(ERROR_ACCESS_DENIED)};
  }
  const DWORD access[] = {GENERIC_READ, GENERIC_WRITE, FILE_APPEND_DATA};
  const DWORD disposition[] = {OPEN_EXISTING, CREATE_NEW, OPEN_EXISTING};
  const DWORD share = mode == Mode::kRead ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                          : FILE_SHARE_READ;
  const int index = static_cast<int>(mode);
  const HANDLE handle = CreateFileW(path.c_str(), access[index], share, nullptr, disposition[index],
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, windowsReason(GetLastError())};
  const int flags[] = {_O_RDONLY | _O_BINARY, _O_WRONLY | _O_BINARY,
                       _O_WRONLY | _O_APPEND | _O_BINARY};
  const char* modes[] = {"rb", "wb", "ab"};
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags[index]);
  if (descriptor == -1) {
    CloseHandle(handle);
    return {nullptr, reasonFor(errno, EMFILE)};
  }
  std::FILE* file = _fdopen(descriptor, modes[index]);
  if (file == nullptr) {
    _close(descriptor);
    return {nullptr, reasonFor(errno, EMFILE)};
  }
  return {file, {}};
}
#else
Opened openFile(const fs::path& path, Mode mode) {
  const char* modes[] = {"rb", "wbx", "ab"};
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), modes[static_cast<int>(mode)]);
  if (file != nullptr) return {file, {}};
  return {nullptr, reasonFor(errno, mode == Mode::kRead ? ENOENT : EACCES)};
}
#endif

// Whether creating a file failed only because one of that name is there already.
bool existsAlready(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

Status fileFault(std::string_view verb, const FileName& file, std::string reason) {
  std::string what(verb);
  what.append(" ").append(file.role);
  return fault(what, file.shown, std::move(reason));
}

#ifdef _WIN32
constexpr NameUnits kNameUnits = NameUnits::kUtf16;
#else
constexpr NameUnits kNameUnits = NameUnits::kBytes;
#endif

}  // namespace

#ifdef _WIN32
std::string utf8FromWide(std::wstring_view wide) {
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
  }
  return text;
}

std::wstring wideFromUtf8(std::string_view utf8) {
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::vector<std::string> utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(utf8FromWide(argv[i]));
  return arguments;
}

void printErrorLine(std::string_view utf8Line) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
    const std::wstring wide = wideFromUtf8(utf8Line) + L"\r\n";
    DWORD written = 0;
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(utf8Line.size()), utf8Line.data());
}

bool ownsConsoleAlone() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void showMessageBox(std::string_view utf8Title, std::string_view utf8Text) {
  const std::wstring title = wideFromUtf8(utf8Title), text = wideFromUtf8(utf8Text);
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
}
#else
std::vector<std::string> utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void printErrorLine(std::string_view utf8Line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(utf8Line.size()), utf8Line.data());
}

bool ownsConsoleAlone() { return false; }

void showMessageBox(std::string_view, std::string_view) {}
#endif

fs::path pathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

namespace {

template <typename Bytes>
Status readWhole(const FileName& file, Bytes& content) {
  const Opened read = openFile(file.native, Mode::kRead);
  if (read.file == nullptr) return fileFault("cannot read", file, read.reason);
  std::FILE* opened = read.file;
  // One read of the whole file; the loop only matters for a file that grows meanwhile or
  // whose size the system cannot tell in advance.
  std::error_code sizeUnknown;
  const auto size = fs::file_size(file.native, sizeUnknown);
  try {
    content.clear();
    content.resize(sizeUnknown ? 0 : static_cast<size_t>(size));
    content.resize(std::fread(content.data(), 1, content.size(), opened));
    char chunk[1 << 16];
    size_t got;
    while (!std::ferror(opened) && (got = std::fread(chunk, 1, sizeof chunk, opened)) > 0) {
      content.insert(content.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    std::fclose(opened);
    return fileFault("cannot read", file, reasonFor(ENOMEM, ENOMEM));
  }
  const bool failed = std::ferror(opened) != 0;
  const int error = errno;
  std::fclose(opened);
  if (failed) return fileFault("cannot read", file, reasonFor(error, EIO));
  return {};
}

}  // namespace

Status readWholeFile(const FileName& file, std::string& content) {
  return readWhole(file, content);
}

Status readWholeFile(const FileName& file, LargeVector<char>& content) {
  return readWhole(file, content);
}

Status checkWritable(const FileName& file) {
  const Opened opened = openFile(file.native, Mode::kAppend);
  if (opened.file == nullptr) return fileFault("cannot write", file, opened.reason);
  std::fclose(opened.file);
  return {};
}

Status createTemporaryFile(const FileName& beside, fs::path& temporary, std::FILE*& opened) {
  const std::u8string name = beside.native.filename().u8string();
  const std::string_view pageName(reinterpret_cast<const char*>(name.data()), name.size());
  // A page whose own name is too long would fail only when the finished page is renamed.
  if (nameLength(pageName, kNameUnits) > kMaxNameLength) {
    return fileFault("cannot create", beside, reasonFor(ENAMETOOLONG, ENAMETOOLONG));
  }
  std::string reason;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = beside.native;
    // Cut to 255 bytes, which is never more than 255 UTF-16 units either: under Wine the
    // names of Windows live in a Linux file system, whose limit is in bytes.
    temporary.replace_filename(
        pathFromUtf8(temporaryNameFor(pageName, attempt, NameUnits::kBytes)));
    const Opened created = openFile(temporary, Mode::kCreateNew);
    opened = created.file;
    if (opened != nullptr) return {};
    reason = created.reason;
    if (!existsAlready(temporary)) break;  // a left-over temporary file: try the next name
  }
  return fileFault("cannot create", beside, reason);
}

Status replaceFile(const fs::path& temporary, const FileName& file) {
#ifdef _WIN32
  if (MoveFileExW(temporary.c_str(), file.native.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  const std::string reason = windowsReason(GetLastError());
#else
  std::error_code error;
  // The new page keeps the old one's permission bits: a page made readable by others, or
  // private, stays so. A new page keeps the default mode.
  const fs::file_status old = fs::status(file.native, error);
  if (!error && fs::is_regular_file(old)) {
    fs::permissions(temporary, old.permissions() & fs::perms::all, error);
  }
  fs::rename(temporary, file.native, error);
  if (!error) return {};
  const std::string reason = error.message();
#endif
  removeTemporaryFile(temporary);
  return fileFault("cannot replace", file, reason);
}

void removeTemporaryFile(const fs::path& temporary) {
  std::error_code ignored;
  fs::remove(temporary, ignored);
}

Status writeBytes(std::FILE* opened, std::string_view text, const FileName& file) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), opened) == text.size()) return {};
  return fileFault("cannot write", file, reasonFor(errno, EIO));
}

Status closeFile(std::FILE* opened, const FileName& file) {
  errno = 0;
  if (std::fclose(opened) == 0) return {};
  return fileFault("cannot write", file, reasonFor(errno, EIO));
}

void startWriteBack(std::FILE* opened, uint64_t from, uint64_t to) {
#ifdef __linux__
  sync_file_range(fileno(opened), static_cast<off_t>(from), static_cast<off_t>(to - from),
                  SYNC_FILE_RANGE_WRITE);
#else
  (void)opened;
  (void)from;
  (void)to;
#endif
}

}  // namespace tovrel
