/*
 * Runs real programs, mostly through the system's shell, and checks what startChild,
 * readChildLine, waitForChild and killChild make of them: lines and exit status, arguments passed
 * unchanged, a wait that runs out, and a program that cannot be started.
 */
#include "system/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tovrel {
namespace {

using namespace std::chrono_literals;

// A shell that runs `script`: sh on POSIX systems, cmd.exe on Windows.
struct Shell {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

Shell shellRunning(const std::string& posixScript, const std::string& windowsScript) {
#ifdef _WIN32
  (void)posixScript;
  // /d skips the AutoRun commands of the registry, which could print lines of their own; /c ends
  // cmd.exe after the script.
  return {R"(C:\windows\system32\cmd.exe)", {"/d", "/c", windowsScript}};
#else
  (void)windowsScript;
  return {"/bin/sh", {"-c", posixScript}};
#endif
}

std::vector<std::string> allLines(Child& child) {
  std::vector<std::string> lines;
  for (std::string line; readChildLine(child, line);) lines.push_back(line);
  return lines;
}

TEST(ChildProcessTest, OutputAndErrorsComeAsLinesThenTheStatus) {
  // The POSIX script also prints a line ending in CR LF and a last one with no line end;
  // readChildLine must strip the first and still deliver the second.
  const Shell shell = shellRunning("echo one; echo two >&2; printf 'three\\r\\nlast'; exit 3",
                                   "echo one& echo two 1>&2& exit 3");
  ChildProcess child;
  ASSERT_TRUE(startChild(shell.program, shell.arguments, child).ok());
  EXPECT_GT(childId(*child), 0);
  const std::vector<std::string> lines = allLines(*child);
#ifdef _WIN32
  // cmd.exe echoes the space before the redirection too, hence the one after two.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two "}));
#else
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "last"}));
#endif
  EXPECT_EQ(waitForChild(*child, 30s), 3);
}

TEST(ChildProcessTest, ArgumentsArriveAsGiven) {
#ifdef _WIN32
  GTEST_SKIP() << "cmd.exe does not split its line as programs do; see CommandLineTest";
#endif
  ChildProcess child;
  // The sh after the script becomes $0, so that $@ holds just the three arguments that follow, the
  // empty one included.
  ASSERT_TRUE(startChild("/bin/sh",
                         {"-c", "printf '%s\\n' \"$@\"", "sh", "가족 지도.lst", "", "a\"b"}, child)
                  .ok());
  EXPECT_EQ(allLines(*child), (std::vector<std::string>{"가족 지도.lst", "", "a\"b"}));
  EXPECT_EQ(waitForChild(*child, 30s), 0);
}

TEST(ChildProcessTest, OneThatRunsOnIsWaitedForThenEnded) {
  // A program itself, not one a shell starts: ending the shell would leave it holding the
  // output open.
#ifdef _WIN32
  const Shell shell{R"(C:\windows\system32\ping.exe)", {"-n", "60", "127.0.0.1"}};
#else
  const Shell shell{"/bin/sleep", {"60"}};
#endif
  ChildProcess child;
  ASSERT_TRUE(startChild(shell.program, shell.arguments, child).ok());
  EXPECT_EQ(waitForChild(*child, 50ms), std::nullopt);
  killChild(*child);
  // Asks just for some status, as its value depends on the system: 137 after SIGKILL on POSIX
  // systems, 1 after TerminateProcess on Windows.
  EXPECT_NE(waitForChild(*child, 30s), std::nullopt);
  std::string line;
  EXPECT_FALSE(readChildLine(*child, line));
}

TEST(ChildProcessTest, AProgramThatIsNotThereIsAFault) {
  ChildProcess child;
  const Status started = startChild("/nowhere/tovrel-serve.exe", {}, child);
  EXPECT_FALSE(started.ok());
  EXPECT_NE(started.path.find("tovrel-serve.exe"), std::string::npos) << started.path;
  // startChild sets child only once the program has been started, so a failed start leaves it
  // null.
  EXPECT_EQ(child, nullptr);
}

}  // namespace
}  // namespace tovrel
