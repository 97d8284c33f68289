#ifndef TOVREL_SYSTEM_STATUS_H_
#define TOVREL_SYSTEM_STATUS_H_

#include <string>
#include <string_view>
#include <utility>

#include "system/catalogue.h"

namespace tovrel {

// What a caller may do about a fault besides reporting it.
enum class FaultKind { kOther, kAddressInUse };

// The outcome of a step that can fail: nothing, or a fault, which the program reports in one
// line, "<what>: '<path>': <reason>" (statusText), worded in the language of whoever reads it.
// Made whole where the fault arises; every call that can fail returns one, and ignoring it is
// a compile error. Faults of a list file's content are not among them: they are drawn in the
// page as the notice and error graphs.
struct [[nodiscard]] Status {
  Message what;           // e.g. Text::kCannotReadListFile; Text::kNone when the step succeeded
  std::string path;       // the path as the user gave it, which may be ""
  Message reason;         // the system's words (asGiven) or the programs' own; may be none
  bool namesPath = true;  // false for a fault that concerns no path
  FaultKind kind = FaultKind::kOther;

  bool ok() const { return what.text == Text::kNone; }
};

inline Status fault(Message what, std::string_view path, Message reason) {
  return Status{std::move(what), std::string(path), std::move(reason), true, FaultKind::kOther};
}

inline Status fault(Text what, std::string_view path, Message reason) {
  return fault(Message{what, {}}, path, std::move(reason));
}

// With the system's reason, in its own words.
inline Status fault(Text what, std::string_view path, std::string systemReason) {
  return fault(Message{what, {}}, path, asGiven(std::move(systemReason)));
}

// A fault that concerns no path: "cannot listen on 127.0.0.1:80: Permission denied".
inline Status pathlessFault(Message what, Message reason) {
  return Status{std::move(what), {}, std::move(reason), false, FaultKind::kOther};
}

// The same without a reason: "unknown option '-x' (see tovrel-serve --help)".
inline Status fault(Message what) { return pathlessFault(std::move(what), {}); }

// Faults whose words are not yet in the catalogue: shown as they stand, in any language.
inline Status fault(std::string_view what, std::string_view path, std::string reason) {
  return fault(asGiven(std::string(what)), path,
               reason.empty() ? Message{} : asGiven(std::move(reason)));
}
inline Status pathlessFault(std::string_view what, std::string reason) {
  return pathlessFault(asGiven(std::string(what)),
                       reason.empty() ? Message{} : asGiven(std::move(reason)));
}
inline Status fault(std::string_view what) { return fault(asGiven(std::string(what))); }

// The fault on one line, in `language`, each part of it through printable():
// "cannot read list file: 'family.lst': No such file or directory".
std::string statusText(const Status& status, Language language);

// The same in the system's language.
std::string statusText(const Status& status);

// The line a program prints for a fault: "tovrel2: " and statusText.
std::string statusLine(std::string_view program, const Status& status);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_STATUS_H_
