#include "system/tree_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "system/windows_text_win32.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

std::wstring wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      text.data(), size);
  return text;
}

// Where an open handle leads, every link and short name resolved: "\\?\C:\maps\a.htm".
std::wstring finalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
}

std::wstring lower(std::wstring text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// True when `file` lies inside `folder`, with no hidden name on the way from it.
bool liesInside(const std::wstring& file, const std::wstring& folder) {
  if (folder.empty() || file.size() <= folder.size() + 1 ||
      lower(file.substr(0, folder.size())) != lower(folder) || file[folder.size()] != L'\\') {
    return false;
  }
  return file.find(L"\\.", folder.size()) == std::wstring::npos;
}

}  // namespace

TreeFile::~TreeFile() {
  if (native != -1) CloseHandle(reinterpret_cast<HANDLE>(native));
}

std::optional<TreeFile> openInTree(const fs::path& tree, std::span<const std::string> names) {
  if (names.empty()) return std::nullopt;
  std::wstring path = tree.wstring();
  for (const std::string& name : names) path += L"\\" + wide(name);
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE folder = CreateFileW(tree.c_str(), 0, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::wstring folderPath = finalPath(folder);
  CloseHandle(folder);
  // Shared for deleting too, so that a page can be replaced while it is being read.
  TreeFile file;
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  file.native = reinterpret_cast<std::intptr_t>(handle);
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
      !liesInside(finalPath(handle), folderPath)) {
    return std::nullopt;
  }
  file.version = {info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                  (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                  basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart};
  return file;
}

Status readTreeFile(const TreeFile& file, std::string& content) {
  const HANDLE handle = reinterpret_cast<HANDLE>(file.native);
  content.assign(static_cast<size_t>(file.version.size), '\0');
  size_t done = 0;
  while (done < content.size()) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(done);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>((std::min<size_t>)(content.size() - done, 1 << 30));
    if (!ReadFile(handle, content.data() + done, want, &got, &at)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      return pathlessFault("cannot read", windowsReason(error));
    }
    if (got == 0) break;
    done += got;
  }
  content.resize(done);
  return {};
}

}  // namespace tovrel
