/*
 * Prints a line as plain bytes to the stream; the functions for console windows and message boxes
 * do nothing here, and ownsConsole is false.
 */
#include "system/console.h"

#include <string>

#include "system/printable.h"

namespace tovrel {

void printLine(std::FILE* stream, std::string_view utf8Line) {
  const std::string line = printable(utf8Line);
  std::fprintf(stream, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stream);
}

bool ownsConsole() { return false; }

void waitBeforeClosing() {}

void showMessageBox(std::string_view, std::string_view) {}

}  // namespace tovrel
