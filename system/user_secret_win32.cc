/*
 * Keeps the user's secret in a file under the local application data folder. userSecret first
 * tries the key that is there; when none can be used it writes a new one to a partial file, moves
 * that into place and reads the key back. The result comes from the file in either case, so
 * programs that race agree on one key.
 */
#include "system/user_secret.h"

#include <filesystem>

#include "system/random.h"
#include "system/user_settings.h"
#include "system/windows_text_win32.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

constexpr size_t kKeyLength = 64;

// Goes through the wide text, so that the path is shown in UTF-8 whatever the code page.
Status secretFault(const fs::path& path, Message reason) {
  return fault(Text::kCannotKeepSecret, utf8FromWide(path.wstring()), std::move(reason));
}

Status systemFault(const fs::path& path, DWORD error) {
  return secretFault(path, asGiven(windowsReason(error)));
}

// The user's own local application data, which the profile's access list keeps from others.
fs::path secretFolder() {
  const fs::path data = localDataFolder();
  return data.empty() ? data : data / L"tovrel";
}

bool readKey(const fs::path& key, std::string& secret) {
  const HANDLE file = CreateFileW(key.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // One byte more than a key, so that a longer file shows: it gives 65 bytes, not 64, and is
  // refused.
  secret.assign(kKeyLength + 1, '\0');
  DWORD got = 0;
  const bool read =
      ReadFile(file, secret.data(), static_cast<DWORD>(secret.size()), &got, nullptr) != 0;
  CloseHandle(file);
  secret.resize(read ? got : 0);
  if (secret.size() == kKeyLength &&
      secret.find_first_not_of("0123456789abcdef") == std::string::npos) {
    return true;
  }
  DeleteFileW(key.c_str());  // keys are written whole: this one was spoilt
  return false;
}

}  // namespace

Status userSecret(std::string& secret) {
  const fs::path folder = secretFolder();
  if (folder.empty()) return systemFault("%LOCALAPPDATA%\\tovrel", ERROR_PATH_NOT_FOUND);
  // With no security attributes given, the folder inherits its access list from its parent. One
  // that already exists is used as it is.
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return systemFault(folder, GetLastError());
  }
  const fs::path key = folder / L"serve-key";
  if (readKey(key, secret)) return {};
  // Written whole under a name of its own and then moved into place without replacing one
  // there: two programs that make one at once both end with the one moved first.
  const std::string made = randomHex(kKeyLength / 2);
  if (made.empty()) return secretFault(key, Text::kNoRandomNumbers);
  const fs::path partial = folder / wideFromUtf8("serve-key." + randomHex(8));
  const HANDLE out = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return systemFault(key, GetLastError());
  DWORD written = 0;
  const bool whole =
      WriteFile(out, made.data(), static_cast<DWORD>(made.size()), &written, nullptr) != 0 &&
      written == made.size();
  // Taken before CloseHandle and DeleteFileW, which may set another error.
  const DWORD writeError = GetLastError();
  CloseHandle(out);
  if (!whole) {
    DeleteFileW(partial.c_str());
    return systemFault(key, writeError);
  }
  if (!MoveFileExW(partial.c_str(), key.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(partial.c_str());
    // A key already there means that another program was first, which is no fault: its key is read
    // below.
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      return systemFault(key, error);
    }
  }
  // Reads the file instead of returning `made`, which is not the key when another program's was
  // moved first.
  if (!readKey(key, secret)) return secretFault(key, Text::kChangedWhileRead);
  return {};
}

void forgetUserSecret() {
  const fs::path folder = secretFolder();
  if (!folder.empty()) DeleteFileW((folder / L"serve-key").c_str());
}

}  // namespace tovrel
