/*
 * Writes text to a Windows console or message box in its wide form, and to a file or pipe as UTF-8
 * bytes. printLine and ownsConsole both ask isConsole first, since the standard handles may be
 * redirected.
 */
#include "system/console.h"

#include <iostream>
#include <string>

#include "system/language.h"
#include "system/printable.h"
#include "system/windows_text_win32.h"

namespace tovrel {
namespace {

bool isConsole(DWORD which) {
  DWORD mode = 0;
  const HANDLE handle = GetStdHandle(which);
  // GetConsoleMode succeeds only on console handles, so a file or pipe fails here; a process
  // without the standard handle gets null.
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

void printLine(std::FILE* stream, std::string_view utf8Line) {
  const std::string line = printable(utf8Line);
  const DWORD which = stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  if (isConsole(which)) {
    const std::wstring wide = wideFromUtf8(line) + L"\r\n";
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(which), wide.data(), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
    return;
  }
  std::fprintf(stream, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stream);
}

bool ownsConsole() {
  if (!isConsole(STD_INPUT_HANDLE) || !isConsole(STD_OUTPUT_HANDLE)) return false;
  // Room for two is enough to tell 1 from more: a prompt that started this process shares the
  // console and is counted too.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void waitBeforeClosing() {
  printLine(stdout, say(Message{Text::kPressEnterToClose, {}}));
  std::string line;
  std::getline(std::cin, line);
}

void showMessageBox(std::string_view utf8Title, std::string_view utf8Text) {
  const std::wstring title = wideFromUtf8(printable(utf8Title));
  const std::wstring text = wideFromUtf8(printableLines(utf8Text));
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace tovrel
