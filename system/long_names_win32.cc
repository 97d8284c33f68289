/*
 * Has GetLongPathNameW expand 8.3 short names, and takes from its answer only the part asked
 * about. longNames expands the tree with the names and cuts the expanded tree off again;
 * withLongFileName keeps the folders as given and changes the last name alone. Both convert to
 * UTF-16 and back by wide and utf8, and fall back to what they were given when Windows finds no
 * such path.
 */
#include "system/long_names.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace tovrel {
namespace {

// The first call only measures, the second converts. As the length is passed in, no terminating
// null is counted; an empty text gives an empty one.
std::wstring wide(std::string_view utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

// The reverse of wide, by the same two calls.
std::string utf8(std::wstring_view text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

}  // namespace

std::vector<std::string> longNames(const std::filesystem::path& tree,
                                   std::span<const std::string> names) {
  std::vector<std::string> unchanged(names.begin(), names.end());
  const std::wstring root = tree.wstring();
  std::wstring path = root;
  for (const std::string& name : names) path += L"\\" + wide(name);
  std::wstring full(path.size() + MAX_PATH, L'\0');
  DWORD length = GetLongPathNameW(path.c_str(), full.data(), static_cast<DWORD>(full.size()));
  // On success the length leaves out the terminating null; for a buffer too small it is the size
  // needed, null included. So a length of at least the buffer's size asks for a second try with
  // that much room.
  if (length >= full.size()) {
    full.resize(length);
    length = GetLongPathNameW(path.c_str(), full.data(), static_cast<DWORD>(full.size()));
  }
  // 0 is a failure, such as a path that leads to nothing; a length still too large means the path
  // changed between the calls.
  if (length == 0 || length >= full.size()) return unchanged;
  full.resize(length);
  // The folder's own part is as it was given; the names after it are the long ones.
  const std::wstring longRoot = [&] {
    // The root is expanded by itself as well, since short names in it may have grown within
    // `full`, and its long length tells where the names begin.
    std::wstring text(root.size() + MAX_PATH, L'\0');
    const DWORD got = GetLongPathNameW(root.c_str(), text.data(), static_cast<DWORD>(text.size()));
    text.resize(got < text.size() ? got : 0);
    return text;
  }();
  // `full` must be the long root, a backslash and the names; case is ignored. With C:\a as the
  // root and C:\a\b.txt in full, index 4 holds the backslash and the names start at 5.
  if (longRoot.empty() || full.size() <= longRoot.size() ||
      CompareStringOrdinal(full.data(), static_cast<int>(longRoot.size()), longRoot.data(),
                           static_cast<int>(longRoot.size()), TRUE) != CSTR_EQUAL ||
      full[longRoot.size()] != L'\\') {
    return unchanged;
  }
  std::vector<std::string> result;
  for (size_t start = longRoot.size() + 1; start <= full.size();) {
    const size_t end = std::min(full.find(L'\\', start), full.size());
    result.push_back(utf8(std::wstring_view(full).substr(start, end - start)));
    start = end + 1;
  }
  // A given name with a backslash in it would come out as two, and the results would no longer
  // match the names one to one.
  return result.size() == names.size() ? result : unchanged;
}

std::string withLongFileName(std::string_view path) {
  const size_t nameStart = path.find_last_of("/\\") + 1;  // 0 when there is no folder
  // A short name always has its "~": any other name is long already, and stays as given.
  if (path.find('~', nameStart) == std::string_view::npos) return std::string(path);
  // The whole path is expanded, as a short name means something only within its folder.
  const std::wstring given = wide(path);
  std::wstring full(given.size() + MAX_PATH, L'\0');
  DWORD length = GetLongPathNameW(given.c_str(), full.data(), static_cast<DWORD>(full.size()));
  if (length >= full.size()) {
    full.resize(length);
    length = GetLongPathNameW(given.c_str(), full.data(), static_cast<DWORD>(full.size()));
  }
  if (length == 0 || length >= full.size()) return std::string(path);
  full.resize(length);
  const size_t longStart = full.find_last_of(L"/\\") + 1;
  const std::string name = utf8(std::wstring_view(full).substr(longStart));
  if (name.empty()) return std::string(path);
  // The folders come from `path` itself, so their short names and slashes stay: "x/AB~1.LST" keeps
  // "x/" and changes only what follows.
  return std::string(path.substr(0, nameStart)) + name;
}

}  // namespace tovrel
