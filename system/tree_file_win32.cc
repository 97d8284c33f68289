/*
 * Opens the file by its whole path, links and all, and only then asks the handle where it led.
 * openInTree compares that final path with the tree's own, both from finalPath, and refuses what
 * lies outside or under a hidden name. A TreeFile takes the handle as soon as it is open, and its
 * version is filled from the handle too. The readers start from the size in that version and give
 * each read its own offset, so they do not depend on the file's position.
 */
#include "system/tree_file.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>

#include "system/windows_text_win32.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// Where an open handle leads, every link and short name resolved: "\\?\C:\maps\a.htm".
std::wstring finalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // On success the length leaves out the closing null and is below the buffer's size; when the
    // buffer is too short it is the size needed, and the call is made again.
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

// Lowers a copy, for comparing only; names handed on keep their letter case.
std::wstring lower(std::wstring text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// True when `file` lies inside `folder`, with no hidden name on the way from it.
bool liesInside(const std::wstring& file, const std::wstring& folder) {
  // The character after the folder's path must be a backslash: \\?\C:\maps2\a.htm begins with
  // \\?\C:\maps but is not inside it. An empty path, which finalPath gives when it fails, is
  // refused here too.
  if (folder.empty() || file.size() <= folder.size() + 1 ||
      lower(file.substr(0, folder.size())) != lower(folder) || file[folder.size()] != L'\\') {
    return false;
  }
  // Searched from the end of the folder's path, so a dot name above the tree does not count.
  return file.find(L"\\.", folder.size()) == std::wstring::npos;
}

}  // namespace

TreeFile::~TreeFile() {
  if (native != -1) CloseHandle(reinterpret_cast<HANDLE>(native));
}

std::optional<TreeFile> openInTree(const fs::path& tree, std::span<const std::string> names,
                                   Message* whyNot) {
  const auto refuse = [whyNot](Message reason) -> std::optional<TreeFile> {
    if (whyNot != nullptr) *whyNot = std::move(reason);
    return std::nullopt;
  };
  if (names.empty()) return refuse(asGiven(windowsReason(ERROR_FILE_NOT_FOUND)));
  std::wstring path = tree.wstring();
  for (const std::string& name : names) path += L"\\" + wideFromUtf8(name);
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Asking for a path needs no access rights, but a folder opens only with
  // FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE folder = CreateFileW(tree.c_str(), 0, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return refuse(asGiven(windowsReason(GetLastError())));
  const std::wstring folderPath = finalPath(folder);
  CloseHandle(folder);
  // Shared for deleting too, so that a page can be replaced while it is being read.
  TreeFile file;
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Taken before GetFileAttributesW can overwrite it.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder opens only for its attributes.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return refuse(Text::kNotARegularFile);
    }
    return refuse(asGiven(windowsReason(error)));
  }
  // `file` owns the handle from here, so every refusal below closes it.
  file.native = reinterpret_cast<std::intptr_t>(handle);
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return refuse(Text::kNotARegularFile);
  }
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    return refuse(asGiven(windowsReason(GetLastError())));
  }
  const std::wstring opened = finalPath(handle);
  // Judged by the handle already open, so a link changed after the open makes no difference.
  if (!liesInside(opened, folderPath)) return refuse(Text::kLinkLeadsOut);
  file.version = {info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                  (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                  basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart};
  // Names are the same in any letter case; another path is one a link led to.
  std::wstring asked = folderPath;
  // Built on folderPath, not on `tree`, to have the same prefix and resolved links as `opened`. A
  // short name differs from its long form here and so fills linkTarget as well.
  for (const std::string& name : names) asked += L"\\" + wideFromUtf8(name);
  if (lower(asked) != lower(opened)) {
    // Splits what follows the folder: \\?\C:\maps\sub\a.htm under \\?\C:\maps gives sub and a.htm.
    // After the last name `end` is the path's size, and `at` passes it.
    for (size_t at = folderPath.size() + 1; at <= opened.size();) {
      const size_t end = std::min(opened.find(L'\\', at), opened.size());
      file.linkTarget.push_back(utf8FromWide(std::wstring_view(opened).substr(at, end - at)));
      at = end + 1;
    }
  }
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
    // ReadFile counts in 32 bits, and 4 GiB left to read would become 0 in the cast, so one read
    // asks for 1 GiB at most.
    const DWORD want = static_cast<DWORD>((std::min<size_t>)(content.size() - done, 1 << 30));
    if (!ReadFile(handle, content.data() + done, want, &got, &at)) {
      const DWORD error = GetLastError();
      // Reading from the end onward can fail with this error instead of giving 0 bytes; both mean
      // that the file has become shorter, and what was read is kept.
      if (error == ERROR_HANDLE_EOF) break;
      return pathlessFault("cannot read", windowsReason(error));
    }
    if (got == 0) break;
    done += got;
  }
  content.resize(done);
  return {};
}

Status readFileStart(const TreeFile& file, std::uint64_t most, LargeVector<char>& content) {
  const HANDLE handle = reinterpret_cast<HANDLE>(file.native);
  content.clear();
  if (most == 0) return {};
  try {
    // The size it was opened with, and a byte more to find that it has grown.
    content.resize(static_cast<size_t>((std::min)(file.version.size, most - 1) + 1));
    size_t done = 0;
    for (;;) {
      // A file still 100 bytes long, as told, leaves the last of its 101 bytes unfilled and ends
      // at the next read; one that has grown fills them, and the buffer doubles up to `most`.
      if (done == content.size()) {
        if (done >= most) break;
        content.resize(static_cast<size_t>((std::min<std::uint64_t>)(most, 2 * done)));
      }
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(done);
      at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
      DWORD got = 0;
      const DWORD want = static_cast<DWORD>((std::min<size_t>)(content.size() - done, 1 << 30));
      if (!ReadFile(handle, content.data() + done, want, &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        return pathlessFault(Text::kCannotReadFile, asGiven(windowsReason(error)));
      }
      if (got == 0) break;
      done += got;
    }
    content.resize(done);
  } catch (const std::bad_alloc&) {
    return pathlessFault(Text::kCannotReadFile, asGiven(windowsReason(ERROR_NOT_ENOUGH_MEMORY)));
  }
  return {};
}

}  // namespace tovrel
