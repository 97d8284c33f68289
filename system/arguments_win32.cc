/*
 * Splits the process's wide command line and converts each part to UTF-8, ignoring the arguments
 * of main.
 */
#include "system/arguments.h"

#include "system/windows_text_win32.h"
// shellapi.h (CommandLineToArgvW) needs windows.h before it.
#include <shellapi.h>

namespace tovrel {

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the split fails, the result is empty, without even a program name.
  for (int i = 0; wide != nullptr && i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace tovrel
