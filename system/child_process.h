#ifndef TOVREL_SYSTEM_CHILD_PROCESS_H_
#define TOVREL_SYSTEM_CHILD_PROCESS_H_

// A program run by another one that shows what it prints: the notification icon runs
// tovrel-serve so.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/status.h"

namespace tovrel {

struct Child;
struct ChildCloser {
  void operator()(Child* child) const;  // waits for nothing: a running child runs on
};
using ChildProcess = std::unique_ptr<Child, ChildCloser>;

// Starts `program` with `arguments` (the program's own name not among them), with no window
// of its own, its standard input empty, and its output and error output both into one pipe
// that readChildLine reads.
Status startChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  ChildProcess& child);

// The system's number of the child's process.
int childId(const Child& child);

// The next line the child printed, without its line end; false once its output is closed
// (it has ended). Blocks until there is one.
bool readChildLine(Child& child, std::string& line);

// Its exit status once it has ended, waiting up to `timeout`; nothing if it still runs.
std::optional<int> waitForChild(Child& child, std::chrono::milliseconds timeout);

// Ends it at once, for one that did not stop when asked.
void killChild(Child& child);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_CHILD_PROCESS_H_
