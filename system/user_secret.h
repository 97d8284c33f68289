#ifndef TOVREL_SYSTEM_USER_SECRET_H_
#define TOVREL_SYSTEM_USER_SECRET_H_

#include "system/status.h"

namespace tovrel {

// The secret that the programs of this user share and no one else has: 32 random bytes as
// 64 hex digits, made at the first call, in a file that only this user can read: serve-key
// in tovrel/ of localDataFolder() (on POSIX systems ~/.local/state or $XDG_STATE_HOME, the
// folder of mode 0700; on Windows %LOCALAPPDATA%, in the user's own profile). Web pages
// and other accounts cannot read it; a key that others could read is replaced by a new one.
// A fault when it can be neither read nor made (a user with no home folder).
Status userSecret(std::string& secret);

// Removes this user's secret, as the removal of the installed programs does; the next
// userSecret makes a new one.
void forgetUserSecret();

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_USER_SECRET_H_
