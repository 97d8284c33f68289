#include "system/status.h"

#include "system/printable.h"

namespace tovrel {

std::string statusText(const Status& status) {
  std::string text = printable(status.what);
  if (status.namesPath) text.append(": '").append(printable(status.path)).append("'");
  if (!status.reason.empty()) text.append(": ").append(printable(status.reason));
  return text;
}

std::string statusLine(std::string_view program, const Status& status) {
  return printable(program) + ": " + statusText(status);
}

}  // namespace tovrel
