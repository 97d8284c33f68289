#ifndef TOVREL_DRIVER_STATUS_H_
#define TOVREL_DRIVER_STATUS_H_

#include <string>
#include <string_view>
#include <utility>

namespace tovrel {

// The outcome of a step that can stop a conversion: nothing, or a fault of the files
// themselves (the list file cannot be read, the page cannot be written), which the program
// reports in one line, "<what>: '<path>': <reason>". Faults of the list file's content are
// not among them: they are drawn in the page as the notice and error graphs.
//
// Made whole where the fault arises; every call that can fail returns one, and ignoring it
// is a compile error.
struct [[nodiscard]] Status {
  std::string what;    // e.g. "cannot read list file"; empty when the step succeeded
  std::string path;    // the path as the user gave it
  std::string reason;  // in the system's words

  bool ok() const { return what.empty(); }
};

inline Status fault(std::string_view what, std::string_view path, std::string reason) {
  return Status{std::string(what), std::string(path), std::move(reason)};
}

}  // namespace tovrel

#endif  // TOVREL_DRIVER_STATUS_H_
