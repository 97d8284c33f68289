#ifndef TOVREL_SYSTEM_STATUS_H_
#define TOVREL_SYSTEM_STATUS_H_

#include <string>
#include <string_view>
#include <utility>

namespace tovrel {

// What a caller may do about a fault besides reporting it.
enum class FaultKind { kOther, kAddressInUse };

// The outcome of a step that can fail: nothing, or a fault, which the program reports in one
// line, "<what>: '<path>': <reason>" (statusText). Made whole where the fault arises; every
// call that can fail returns one, and ignoring it is a compile error. Faults of a list file's
// content are not among them: they are drawn in the page as the notice and error graphs.
struct [[nodiscard]] Status {
  std::string what;       // e.g. "cannot read list file"; empty when the step succeeded
  std::string path;       // the path as the user gave it, which may be ""
  std::string reason;     // in the system's words; may be empty
  bool namesPath = true;  // false for a fault that concerns no path
  FaultKind kind = FaultKind::kOther;

  bool ok() const { return what.empty(); }
};

inline Status fault(std::string_view what, std::string_view path, std::string reason) {
  return Status{std::string(what), std::string(path), std::move(reason), true, FaultKind::kOther};
}

// A fault that concerns no path: "cannot listen on 127.0.0.1:80: Permission denied".
inline Status pathlessFault(std::string_view what, std::string reason) {
  return Status{std::string(what), {}, std::move(reason), false, FaultKind::kOther};
}

// The same without a reason: "unknown option '-x' (see tovrel-serve --help)".
inline Status fault(std::string_view what) { return pathlessFault(what, {}); }

// The fault on one line, each part of it through printable():
// "cannot read list file: 'family.lst': No such file or directory".
std::string statusText(const Status& status);

// The line a program prints for a fault: "tovrel2: " and statusText.
std::string statusLine(std::string_view program, const Status& status);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_STATUS_H_
