#ifndef TOVREL_SYSTEM_CHILD_PROCESS_INTERNAL_H_
#define TOVREL_SYSTEM_CHILD_PROCESS_INTERNAL_H_

// What child_process.cc needs of child_process_posix.cc and child_process_win32.cc.

#include <cstddef>

#include "system/child_process.h"

namespace tovrel {

// Reads what the child printed into `buffer`, blocking until there is some; 0 once its
// output is closed.
size_t readChildOutput(Child& child, char* buffer, size_t size);

// What has been read of the child's output and not yet taken as a line.
std::string& childBuffer(Child& child);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_CHILD_PROCESS_INTERNAL_H_
