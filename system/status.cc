/*
 * Joins the parts of a Status into one line; the shorter forms add the system's language and the
 * program's name and end in the first.
 */
#include "system/status.h"

#include "system/language.h"
#include "system/printable.h"

namespace tovrel {

std::string statusText(const Status& status, Language language) {
  std::string text = printable(worded(status.what, language));
  // An empty path is still shown, as ''; only namesPath leaves it out.
  if (status.namesPath) text.append(": '").append(printable(status.path)).append("'");
  const std::string reason = worded(status.reason, language);
  if (!reason.empty()) text.append(": ").append(printable(reason));
  return text;
}

std::string statusText(const Status& status) { return statusText(status, systemLanguage()); }

std::string statusLine(std::string_view program, const Status& status) {
  return printable(program) + ": " + statusText(status);
}

}  // namespace tovrel
