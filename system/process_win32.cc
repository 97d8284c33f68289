/*
 * Asks Windows for the program's path and its error text.
 */
#include "system/process.h"

#include "system/windows_text_win32.h"

namespace tovrel {

std::filesystem::path programPath() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A length equal to the buffer's size means the name was cut, so the buffer doubles, from 260
    // to 520 and on.
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);
  }
}

void prepareProcess() {}

std::string outOfMemoryReason() { return windowsReason(ERROR_NOT_ENOUGH_MEMORY); }

}  // namespace tovrel
