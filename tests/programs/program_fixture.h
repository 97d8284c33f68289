#ifndef TOVREL_TESTS_PROGRAM_FIXTURE_H_
#define TOVREL_TESTS_PROGRAM_FIXTURE_H_

// What the tests that run the built programs share on every system: the two programs and
// their golden pages, the files a test puts in its folder, the file faults as data, snapshots
// of a folder, and the checks of how a run ended. How a program is started and where its
// folder lies differ: tests/program_test.cc (POSIX shell) and tests/windows_program_test.cc
// (CreateProcessW) each hold their own part.

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/file_contents.h"

namespace tovrel::program_test {

namespace fs = std::filesystem;

fs::path fromUtf8(std::string_view utf8);
std::string utf8(const fs::path& path);

// A path the build wrote down (TOVREL1_PATH, TOVREL_SOURCE_DIR) as this process opens it.
fs::path builtPath(std::string_view path);

struct Program {
  const char* name;
  fs::path path;
  const char* familyGolden;  // its page of examples/family.lst
  const char* emptyGolden;   // its page of an empty list file
};

// tovrel1 and tovrel2: the build's own, unless TOVREL_TEST_PROGRAM_DIR names a folder holding
// copies (tests/run_as_nobody.sh runs the tests as a user who may not reach the build).
const std::vector<Program>& programs();
const Program& secondEdition();
void PrintTo(const Program& program, std::ostream* out);

// The source tree: the build's own, unless TOVREL_TEST_SOURCE_DIR names a copy.
const fs::path& sourceDir();
std::string golden(const char* name);  // a page of tests/golden/
std::string familyList();              // examples/family.lst
// A list file whose page runs to tens of megabytes, far more than the page writer holds back
// before its first write.
std::string largeList();

inline const std::string kOldPage = "<html>the page of an earlier run</html>\n";

// Everything under a folder by relative UTF-8 name: each file's bytes, "<folder>",
// "<pipe>" or "-> target". Names are taken lexically: resolving links would give a link and
// its target one name.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& dir);
Snapshot filesOf(const Snapshot& entries);  // without the folders
// Fails unless the folder is as it was, naming each entry added, removed or changed (a diff
// of whole snapshots can take more memory than the machine has, with files of megabytes).
void expectUnchanged(const Snapshot& before, const Snapshot& after);

struct RunResult {
  int status = -1;  // exit status, -1 when the program did not start or exit normally
  std::string out;
  std::string err;
};

void expectQuietSuccess(const RunResult& result);

// The run ended with status 1, nothing on standard output, and one line on the error output
// that starts with `start`, goes on with a reason, and ends in `lineEnd`, the system's own.
void expectOneLineFault(const RunResult& result, const std::string& start,
                        std::string_view lineEnd);

// One thing a test puts in its folder: a file holding familyList(), largeList() or kOldPage,
// a folder, a symbolic link or a named pipe (POSIX only).
enum Make { kFamilyList, kLargeList, kEarlierPage, kFolder, kLink, kPipe };
struct Entry {
  Make make;
  std::string path;         // relative to the folder, UTF-8
  std::string target = "";  // where a link points
};
void makeEntries(const fs::path& dir, const std::vector<Entry>& entries);

// A fault that stops the run: what the folder holds, the list file argument, and the
// message it must give. In `argument` and `shown`, a leading "<dir>" stands for the test's
// folder, as an absolute UTF-8 path.
struct FileFault {
  std::string name;
  const char* what;
  std::vector<Entry> entries;
  std::string argument;
  std::string shown = "";  // the path the message names, when it is not the argument
  // How the POSIX tests make the fault, beyond the folder's content.
  int fileSizeLimit = 0;  // in blocks of the shell's ulimit -f, 0 for none
  // Made inaccessible by its permission bits once the folder's content has been noted, and
  // given back before it is compared. Root ignores them, so the fault is not made as root.
  const char* locked = nullptr;
  int lockedMode = 0;
};
void PrintTo(const FileFault& fault, std::ostream* out);

struct PreparedFault {
  std::string argument;
  std::string shown;
};
// Makes the fault's entries in `dir` and returns the argument and the path the message names.
PreparedFault prepare(const FileFault& fault, const fs::path& dir);

// The run ended as the fault must end it: status 1 and one line naming the program, the
// fault and the path as given.
void expectFileFault(const RunResult& result, const Program& program, const FileFault& fault,
                     const PreparedFault& prepared, std::string_view lineEnd);

// Test names "<fault>_<program>" for the file faults combined with the programs.
using FaultAndProgram = std::tuple<FileFault, Program>;
std::string faultTestName(const testing::TestParamInfo<FaultAndProgram>& info);

}  // namespace tovrel::program_test

#endif  // TOVREL_TESTS_PROGRAM_FIXTURE_H_
