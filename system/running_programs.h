#ifndef TOVREL_SYSTEM_RUNNING_PROGRAMS_H_
#define TOVREL_SYSTEM_RUNNING_PROGRAMS_H_

// The programs of this install that run, so that an installer can stop them before it
// replaces or removes their files.

#include <chrono>
#include <filesystem>
#include <vector>

namespace tovrel {

// The processes of this user that run the program file `program`, this process left out.
std::vector<int> processesRunning(const std::filesystem::path& program);

// Waits up to `timeout` for process `id` to end; true once it has (or was never there).
bool waitForProcessEnd(int id, std::chrono::milliseconds timeout);

// Ends process `id` at once.
void endProcess(int id);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_RUNNING_PROGRAMS_H_
