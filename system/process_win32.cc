#include "system/process.h"

#include "system/windows_text_win32.h"
// shellapi.h (ShellExecuteW) needs windows.h before it.
#include <shellapi.h>

namespace tovrel {

std::filesystem::path programPath() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);
  }
}

void prepareProcess() {}

std::string outOfMemoryReason() { return windowsReason(ERROR_NOT_ENOUGH_MEMORY); }

Status openInBrowser(const std::string& url) {
  const std::wstring wide = wideFromUtf8(url);
  const HINSTANCE done =
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  const INT_PTR code = reinterpret_cast<INT_PTR>(done);
  if (code > 32) return {};
  // Below 32 ShellExecuteW returns an error code of its own, most of which are Windows' too.
  return fault("cannot open", url, windowsReason(code == 0 ? ERROR_OUTOFMEMORY : code));
}

}  // namespace tovrel
