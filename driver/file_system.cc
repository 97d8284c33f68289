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
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace tovrel {
namespace {

enum class Mode { kRead, kCreateNew, kAppend };

std::FILE* openFile(const fs::path& path, Mode mode) {
#ifdef _WIN32
  const wchar_t* modes[] = {L"rb", L"wbx", L"ab"};
  return _wfopen(path.c_str(), modes[static_cast<int>(mode)]);
#else
  const char* modes[] = {"rb", "wbx", "ab"};
  return std::fopen(path.c_str(), modes[static_cast<int>(mode)]);
#endif
}

// The system's reason for the errno of a call that failed; `otherwise` when it set none.
std::string reasonFor(int error, int otherwise) {
  return std::generic_category().message(error != 0 ? error : otherwise);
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
namespace {

std::string utf8FromWide(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

std::wstring wideFromUtf8(std::string_view utf8) {
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

}  // namespace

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

Status readWholeFile(const FileName& file, std::string& content) {
  errno = 0;
  std::FILE* opened = openFile(file.native, Mode::kRead);
  if (opened == nullptr) return fileFault("cannot read", file, reasonFor(errno, ENOENT));
  // One read of the whole file; the loop only matters for a file that grows meanwhile or
  // whose size the system cannot tell in advance.
  std::error_code sizeUnknown;
  const auto size = fs::file_size(file.native, sizeUnknown);
  try {
    content.assign(sizeUnknown ? 0 : static_cast<size_t>(size), '\0');
    content.resize(std::fread(content.data(), 1, content.size(), opened));
    char chunk[1 << 16];
    size_t got;
    while (!std::ferror(opened) && (got = std::fread(chunk, 1, sizeof chunk, opened)) > 0) {
      content.append(chunk, got);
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

Status checkWritable(const FileName& file) {
  errno = 0;
  std::FILE* opened = openFile(file.native, Mode::kAppend);
  if (opened == nullptr) return fileFault("cannot write", file, reasonFor(errno, EACCES));
  std::fclose(opened);
  return {};
}

Status createTemporaryFile(const FileName& beside, fs::path& temporary, std::FILE*& opened) {
  const std::u8string name = beside.native.filename().u8string();
  const std::string_view pageName(reinterpret_cast<const char*>(name.data()), name.size());
  // A page whose own name is too long would fail only when the finished page is renamed.
  if (nameLength(pageName, kNameUnits) > kMaxNameLength) {
    return fileFault("cannot create", beside, reasonFor(ENAMETOOLONG, ENAMETOOLONG));
  }
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    temporary = beside.native;
    temporary.replace_filename(pathFromUtf8(temporaryNameFor(pageName, attempt, kNameUnits)));
    errno = 0;
    opened = openFile(temporary, Mode::kCreateNew);
    if (opened != nullptr) return {};
    error = errno != 0 ? errno : EIO;
  }
  return fileFault("cannot create", beside, reasonFor(error, EIO));
}

Status replaceFile(const fs::path& temporary, const FileName& file) {
  std::error_code error;
  // The new page keeps the old one's permission bits: a page made readable by others, or
  // private, stays so. A new page keeps the default mode.
  const fs::file_status old = fs::status(file.native, error);
  if (!error && fs::is_regular_file(old)) {
    fs::permissions(temporary, old.permissions() & fs::perms::all, error);
  }
  fs::rename(temporary, file.native, error);
  if (!error) return {};
  removeTemporaryFile(temporary);
  return fileFault("cannot replace", file, error.message());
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
