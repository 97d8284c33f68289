#ifndef TOVREL_SYSTEM_USER_SETTINGS_H_
#define TOVREL_SYSTEM_USER_SETTINGS_H_

// Where this user keeps things.

#include <filesystem>

namespace tovrel {

// The user's Documents folder; empty when the system cannot tell.
std::filesystem::path documentsFolder();

// The folder of this user's program data that stays on this machine: %LOCALAPPDATA% on
// Windows, $XDG_STATE_HOME or ~/.local/state elsewhere; empty when the system cannot tell.
std::filesystem::path localDataFolder();

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_USER_SETTINGS_H_
