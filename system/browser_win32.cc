#include "system/browser.h"

#include <windows.h>
// shellapi.h (ShellExecuteW) needs windows.h before it.
#include <shellapi.h>

namespace tovrel {

// Every handle of this program is made without inheritance, so the browser that
// ShellExecuteW starts holds none of them.
BrowserOpened openInBrowser(const std::string& url, std::function<void()>) {
  // The address is ASCII: letters, digits and percent escapes.
  const std::wstring wide(url.begin(), url.end());
  const HINSTANCE done =
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return {reinterpret_cast<INT_PTR>(done) > 32, {}};
}

bool openDocument(const std::filesystem::path& file) {
  const HINSTANCE done =
      ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(done) > 32;
}

void removeForwarder(const std::filesystem::path&) {}

void removeStaleForwarders() {}

}  // namespace tovrel
