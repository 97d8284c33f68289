/*
 * Joins arguments into one command line, quoting only those that need it. Inside quotes,
 * backslashes are counted first and written once the next character shows whether they must be
 * doubled.
 */
#include "system/command_line.h"

namespace tovrel {
namespace {

void appendQuoted(std::string& line, std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    line += argument;
    return;
  }
  line += '"';
  // Two backslashes before a quote become five: four for the pair and one for the quote.
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  // Left undoubled, an odd run at the end would turn the closing quote into a literal one.
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

std::string windowsCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    appendQuoted(line, argument);
  }
  return line;
}

}  // namespace tovrel
