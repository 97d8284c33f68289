/*
 * Cuts the byte stream of a child into lines. Bytes read past a line end wait in the child's
 * buffer for the next call: if a chunk holds one, a line feed and tw, the call returns one and
 * leaves tw for a later read to complete.
 */
#include "system/child_process.h"

#include "system/child_process_internal.h"

namespace tovrel {

bool readChildLine(Child& child, std::string& line) {
  std::string& buffered = childBuffer(child);
  for (;;) {
    if (const size_t end = buffered.find('\n'); end != std::string::npos) {
      line = buffered.substr(0, end);
      buffered.erase(0, end + 1);
      // Just one carriage return goes, the one right before the line feed.
      if (line.ends_with('\r')) line.pop_back();
      return true;
    }
    char chunk[4096];
    const size_t got = readChildOutput(child, chunk, sizeof chunk);
    if (got == 0) {
      // A last line without its line end still counts.
      if (buffered.empty()) return false;
      line = std::move(buffered);
      buffered.clear();
      return true;
    }
    buffered.append(chunk, got);
  }
}

}  // namespace tovrel
