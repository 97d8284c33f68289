#ifndef TOVREL_SYSTEM_PROCESS_H_
#define TOVREL_SYSTEM_PROCESS_H_

#include <filesystem>
#include <string>

#include "system/status.h"

namespace tovrel {

// The running program's own file, links resolved; empty when the system cannot tell.
std::filesystem::path programPath();

// Sets the process up for serving: as many open files as the system allows it (1024 by
// default on Linux), and no SIGPIPE when a reader of its output has gone.
void prepareProcess();

// The system's words for having no more memory to give.
std::string outOfMemoryReason();

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_PROCESS_H_
