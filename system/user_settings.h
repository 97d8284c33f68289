#ifndef TOVREL_SYSTEM_USER_SETTINGS_H_
#define TOVREL_SYSTEM_USER_SETTINGS_H_

// Where this user keeps things, and the language the user reads.

#include <filesystem>

namespace tovrel {

// The user's Documents folder; empty when the system cannot tell.
std::filesystem::path documentsFolder();

// The folder of this user's program data that stays on this machine: %LOCALAPPDATA% on
// Windows, $XDG_STATE_HOME or ~/.local/state elsewhere; empty when the system cannot tell.
std::filesystem::path localDataFolder();

// True when the user's language for programs is Korean: Windows' display language, or the
// locale of LC_ALL, LC_MESSAGES or LANG elsewhere.
bool userReadsKorean();

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_USER_SETTINGS_H_
