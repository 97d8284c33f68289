#ifndef TOVREL_SYSTEM_CONSOLE_H_
#define TOVREL_SYSTEM_CONSOLE_H_

#include <cstdio>
#include <string_view>

namespace tovrel {

// Writes `utf8Line` through printable() and a line end to `stream` (stdout or stderr), and
// flushes it. A Windows console is given the text in its wide form, so that Korean names
// show right whatever the console's code page.
void printLine(std::FILE* stream, std::string_view utf8Line);

// True when this process has a console window of its own, as a program started from
// Explorer has: the window closes as soon as it ends. False when run from a prompt, a script
// or a test, and everywhere but on Windows.
bool ownsConsole();

// Keeps a console window of its own open until Enter is pressed, so that a fault can be read.
void waitBeforeClosing();

// Shows `utf8Text` (each line through printable()) in a message box titled `utf8Title`, and
// waits for the user to close it. Does nothing where there is no such box.
void showMessageBox(std::string_view utf8Title, std::string_view utf8Text);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_CONSOLE_H_
