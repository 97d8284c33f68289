/*
 * Asks the Windows shell for the user's folders, so a folder that the user has moved is found
 * where it is now.
 */
#include "system/user_settings.h"

#include "system/windows_text_win32.h"
// shlobj.h and knownfolders.h need windows.h before them.
#include <knownfolders.h>
#include <shlobj.h>

namespace tovrel {
namespace {

std::filesystem::path knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path found;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) found = path;
  // Needed after a failure too; a null pointer does nothing.
  CoTaskMemFree(path);
  return found;
}

}  // namespace

std::filesystem::path documentsFolder() { return knownFolder(FOLDERID_Documents); }

std::filesystem::path localDataFolder() { return knownFolder(FOLDERID_LocalAppData); }

}  // namespace tovrel
