#include "driver/file_system.h"

#include <cerrno>
#include <system_error>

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

namespace tovrel {
namespace {

enum class Mode { kRead, kCreateNew, kAppend };

std::FILE* openFile(const std::filesystem::path& path, Mode mode) {
#ifdef _WIN32
  const wchar_t* modes[] = {L"rb", L"wbx", L"ab"};
  return _wfopen(path.c_str(), modes[static_cast<int>(mode)]);
#else
  const char* modes[] = {"rb", "wbx", "ab"};
  return std::fopen(path.c_str(), modes[static_cast<int>(mode)]);
#endif
}

std::string reasonFor(int error) { return std::generic_category().message(error); }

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
#else
std::vector<std::string> utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void printErrorLine(std::string_view utf8Line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(utf8Line.size()), utf8Line.data());
}
#endif

std::filesystem::path pathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool readWholeFile(const std::filesystem::path& path, std::string& content, std::string& reason) {
  errno = 0;
  std::FILE* file = openFile(path, Mode::kRead);
  if (file == nullptr) {
    reason = reasonFor(errno != 0 ? errno : ENOENT);
    return false;
  }
  // One read of the whole file; the loop only matters for a file that grows meanwhile or
  // whose size the system cannot tell in advance.
  std::error_code sizeUnknown;
  const auto size = std::filesystem::file_size(path, sizeUnknown);
  content.assign(sizeUnknown ? 0 : static_cast<size_t>(size), '\0');
  content.resize(std::fread(content.data(), 1, content.size(), file));
  char chunk[1 << 16];
  size_t got;
  while (!std::ferror(file) && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    content.append(chunk, got);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) reason = reasonFor(error != 0 ? error : EIO);
  return !failed;
}

std::FILE* createNewFile(const std::filesystem::path& path, int& error) {
  errno = 0;
  std::FILE* file = openFile(path, Mode::kCreateNew);
  if (file == nullptr) error = errno != 0 ? errno : EIO;
  return file;
}

int checkWritable(const std::filesystem::path& path) {
  errno = 0;
  std::FILE* file = openFile(path, Mode::kAppend);
  if (file == nullptr) return errno != 0 ? errno : EACCES;
  std::fclose(file);
  return 0;
}

void startWriteBack(std::FILE* file, uint64_t from, uint64_t to) {
#ifdef __linux__
  sync_file_range(fileno(file), static_cast<off_t>(from), static_cast<off_t>(to - from),
                  SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
  (void)from;
  (void)to;
#endif
}

}  // namespace tovrel
