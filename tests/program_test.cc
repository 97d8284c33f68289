// Runs the built programs on list files in a fresh folder and checks what they leave there:
// the page against golden copies, the page path, and the file faults that end a run with a
// message instead of a page.

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/file_contents.h"

namespace fs = std::filesystem;
using tovrel::readFile;
using tovrel::writeFile;

namespace {

// The build's own programs and source tree, unless the environment names a copy of them:
// scripts/test.sh runs these tests as an unprivileged user from a folder that user can reach.
std::string fromEnvironment(const char* name, const char* builtIn) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : builtIn;
}

std::string programPath(const char* name, const char* builtIn) {
  const char* dir = std::getenv("TOVREL_TEST_PROGRAM_DIR");
  return dir != nullptr && *dir != '\0' ? (fs::path(dir) / name).string() : builtIn;
}

struct Program {
  const char* name;
  std::string path;
  const char* familyGolden;
  const char* emptyGolden;
};

const Program kPrograms[] = {
    {"tovrel1", programPath("tovrel1", TOVREL1_PATH), "family1.htm", "empty1.htm"},
    {"tovrel2", programPath("tovrel2", TOVREL2_PATH), "family2.htm", "empty2.htm"},
};
const Program& kSecondEdition = kPrograms[1];

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

const fs::path kSourceDir = fromEnvironment("TOVREL_TEST_SOURCE_DIR", TOVREL_SOURCE_DIR);

std::string golden(const char* name) { return readFile(kSourceDir / "tests/golden" / name); }

std::string familyList() { return readFile(kSourceDir / "examples/family.lst"); }

// A list file whose page runs to tens of megabytes, far more than the page writer holds back
// before its first write.
std::string largeList() {
  std::string list = "#CLASS\nPerson\n#NODE\n";
  for (int i = 0; i < 200000; ++i) {
    list += 'p';
    list += std::to_string(i);
    list += " Person Hong_Gildong\n";
  }
  return list;
}

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Everything under a folder: each file's bytes, "<folder>" or "-> target" by relative path.
// Names are taken lexically: resolving links would give a link and its target one name.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else if (entry.is_fifo()) {
      entries[name] = "<pipe>";  // reading it would wait for a writer
    } else {
      entries[name] = readFile(entry.path());
    }
  }
  return entries;
}

const std::string kOldPage = "<html>the page of an earlier run</html>\n";

struct RunResult {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Each test gets an empty folder `dir_`; the programs run with it as working folder, and
// their output is captured outside it so that it holds only what the program wrote.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "tovrel_program_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dir_ = root_ / "dir";
    fs::create_directory(dir_);
  }

  void TearDown() override {
    chmod(dir_.c_str(), 0755);  // in case a test stopped while the folder was locked
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Runs `program` with `arguments` in `dir_`. With `limits` the shell first sets them with
  // ulimit (for example "-f 1", files of at most one block) and ignores the signal for
  // writing beyond the file size limit, so a write fails as on a full disk.
  RunResult run(const Program& program, const std::vector<std::string>& arguments,
                const std::string& limits = "") {
    std::string command = "cd " + shellQuoted(dir_.string()) + " && ";
    if (!limits.empty()) {
      command += "sh -c 'ulimit " + limits + "; trap \"\" XFSZ; exec \"$0\" \"$@\"' ";
    }
    command += shellQuoted(program.path);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    const fs::path out = root_ / "stdout", err = root_ / "stderr";
    command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    RunResult result;
    const int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
  }

  fs::path root_;
  fs::path dir_;
};

// AddressSanitizer reserves far more address space than a memory limit leaves.
#if defined(__SANITIZE_ADDRESS__)
#define TOVREL_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVREL_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

void expectQuietSuccess(const RunResult& result) {
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(ProgramTest, PagesMatchGoldenCopies) {
  struct Case {
    std::string list;
    const char* Program::*golden;
  };
  const Case cases[] = {
      {familyList(), &Program::familyGolden},
      {"", &Program::emptyGolden},
      {"#PROJECT\nnot a statement\n#CLASS\n#NODE\np1 Person\n#LINK\n#END\nafter end\n",
       &Program::emptyGolden},
  };
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " " + program.*c.golden);
      writeFile(dir_ / "family.lst", c.list);
      expectQuietSuccess(run(program, {"family.lst"}));
      EXPECT_EQ(readFile(dir_ / "family.htm"), golden(program.*c.golden));
      EXPECT_EQ(snapshot(dir_).size(), 2u);  // the list file and the page, nothing else
      fs::remove(dir_ / "family.htm");
    }
  }
}

TEST_F(ProgramTest, PageGoesBesideListFileUnderBaseName) {
  struct Case {
    const char* list;
    const char* page;
    bool absolute;
  };
  const Case cases[] = {
      {"family.lst", "family.htm", false},
      {"family.old.lst", "family.htm", false},
      {"family", "family.htm", false},
      {"family.txt", "family.htm", false},
      {"sub/family.lst", "sub/family.htm", false},
      {"sub/family.lst", "sub/family.htm", true},
      {"sub.d/family", "sub.d/family.htm", false},
      {"가족 그림.lst", "가족 그림.htm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    fs::remove_all(dir_);
    fs::create_directories((dir_ / c.list).parent_path());
    writeFile(dir_ / c.list, familyList());
    const std::string argument = c.absolute ? (dir_ / c.list).string() : c.list;
    expectQuietSuccess(run(kSecondEdition, {argument}));
    EXPECT_EQ(readFile(dir_ / c.page), golden(kSecondEdition.familyGolden));
    std::map<std::string, std::string> files;
    for (const auto& [name, content] : snapshot(dir_)) {
      if (content != "<folder>") files[name] = content;
    }
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.contains(c.page));
  }
}

// A page that is a link is written where it points, as writing to the link would, and the
// link stays a link.
TEST_F(ProgramTest, LinkedPageIsReplacedWhereItPoints) {
  writeFile(dir_ / "family.lst", familyList());
  fs::create_directory(dir_ / "pages");
  writeFile(dir_ / "pages/family.htm", kOldPage);
  fs::create_symlink("pages/family.htm", dir_ / "family.htm");
  expectQuietSuccess(run(kSecondEdition, {"family.lst"}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "family.htm"));
  EXPECT_EQ(readFile(dir_ / "pages/family.htm"), golden(kSecondEdition.familyGolden));
  EXPECT_EQ(snapshot(dir_).size(), 4u);  // list, link, folder, page: no temporary file left
}

TEST_F(ProgramTest, ConversionReplacesWholePage) {
  writeFile(dir_ / "family.lst", familyList());
  writeFile(dir_ / "family.htm", std::string(100000, 'x'));
  writeFile(dir_ / "family.htm.0.tmp", "left by an earlier run");  // its name is taken
  expectQuietSuccess(run(kSecondEdition, {"family.lst"}));
  EXPECT_EQ(readFile(dir_ / "family.htm"), golden(kSecondEdition.familyGolden));
  EXPECT_EQ(readFile(dir_ / "family.htm.0.tmp"), "left by an earlier run");

  writeFile(dir_ / "family.lst", "");
  expectQuietSuccess(run(kSecondEdition, {"family.lst"}));
  EXPECT_EQ(readFile(dir_ / "family.htm"), golden(kSecondEdition.emptyGolden));
  EXPECT_EQ(snapshot(dir_).size(), 3u);
}

// Files dragged onto a program come as several arguments: each gets its page, a fault with
// one is reported on its own line and stops none of the others, and the run fails if any did.
TEST_F(ProgramTest, EveryArgumentIsConverted) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    writeFile(dir_ / "family.lst", familyList());
    writeFile(dir_ / "other.lst", "");

    expectQuietSuccess(run(program, {}));
    EXPECT_EQ(snapshot(dir_).size(), 2u);

    expectQuietSuccess(run(program, {"family.lst", "other.lst"}));
    EXPECT_EQ(readFile(dir_ / "family.htm"), golden(program.familyGolden));
    EXPECT_EQ(readFile(dir_ / "other.htm"), golden(program.emptyGolden));

    fs::remove(dir_ / "family.htm");
    const RunResult result = run(program, {"missing.lst", "family.lst", "gone.lst"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              std::string(program.name) +
                  ": cannot read list file: 'missing.lst': No such file or directory\n" +
                  program.name +
                  ": cannot read list file: 'gone.lst': No such file or directory\n");
    EXPECT_EQ(readFile(dir_ / "family.htm"), golden(program.familyGolden));
  }
}

// Faults of the list file's content are shown in the page; the run itself succeeds quietly.
TEST_F(ProgramTest, ContentFaultsAreShownInPage) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view list;
    const char* shown;
  };
  const Case cases[] = {
      {"#NODE\np1 Person Caf\xE9\n", "label: 'Encoding Error!',"},
      {"\xFF\xFE#\0N\0O\0D\0E\0"sv, "label: 'Encoding Error!',"},
      {"#CLASS\n#Notes\n", "label: '#NOTES',"},
      {"#CLASS\nPerson\n#NODE\np1 Person Kim's_house\n", "label: 'Kim@s_house',"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    writeFile(dir_ / "family.lst", c.list);
    expectQuietSuccess(run(kSecondEdition, {"family.lst"}));
    const std::string page = readFile(dir_ / "family.htm");
    EXPECT_TRUE(page.starts_with("\xEF\xBB\xBF<!--"));
    EXPECT_TRUE(page.ends_with("</html>\n"));
    EXPECT_NE(page.find(c.shown), std::string::npos);
    EXPECT_EQ(page.find('\r'), std::string::npos);
  }
}

// A fault that stops the run: how to make it in the folder, and the message it must give.
struct FileFault {
  const char* name;
  const char* what;
  int fileSizeLimit;  // in blocks of the shell's ulimit -f, 0 for none
  // Made inaccessible by its permission bits once the folder's content has been noted, and
  // given back before it is compared. Root ignores them, so the fault is not made as root.
  const char* locked;
  mode_t lockedMode;
  // Prepares `dir` and returns the list file argument and the path the message names.
  std::function<std::pair<std::string, std::string>(const fs::path& dir)> prepare;
};

void PrintTo(const FileFault& fault, std::ostream* out) { *out << fault.name; }

const FileFault kFileFaults[] = {
    {"ListMissing", "cannot read list file", 0, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.lst"};
     }},
    {"ListIsFolder", "cannot read list file", 0, nullptr, 0,
     [](const fs::path& dir) {
       fs::create_directory(dir / "family.lst");
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.lst"};
     }},
    {"ListUnreadable", "cannot read list file", 0, "family.lst", 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.lst"};
     }},
    // Opens, but reading fails: nothing is mapped at address 0 of the reading process.
    {"ListIsDanglingLink", "cannot read list file", 0, nullptr, 0,
     [](const fs::path& dir) {
       fs::create_symlink("moved.lst", dir / "family.lst");
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.lst"};
     }},
    {"ListReadFails", "cannot read list file", 0, nullptr, 0,
     [](const fs::path&) {
       return std::pair{"/proc/self/mem", "/proc/self/mem"};
     }},
    {"FolderReadOnly", "cannot create page", 0, ".", 0555,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.htm"};
     }},
    // Renaming over it would succeed, but the user made the page read-only.
    {"PageReadOnly", "cannot write page", 0, "family.htm", 0444,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.htm"};
     }},
    // Replacing a pipe, or a device a page links to, with a file would break what uses it.
    {"PageIsPipe", "cannot replace page", 0, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       EXPECT_EQ(mkfifo((dir / "family.htm").c_str(), 0644), 0);
       return std::pair{"family.lst", "family.htm"};
     }},
    {"PageLinksToPipe", "cannot replace page", 0, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       EXPECT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
       fs::create_symlink("pipe", dir / "family.htm");
       return std::pair{"family.lst", "family.htm"};
     }},
    {"LinkedPageReadOnly", "cannot write page", 0, "pages/family.htm", 0444,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       fs::create_directory(dir / "pages");
       writeFile(dir / "pages/family.htm", kOldPage);
       fs::create_symlink("pages/family.htm", dir / "family.htm");
       return std::pair{"family.lst", "family.htm"};
     }},
    // The longest name a folder holds, so the page's name is too long.
    {"PageNameTooLong", "cannot create page", 0, nullptr, 0,
     [](const fs::path& dir) {
       const std::string list(255, 'a');
       writeFile(dir / list, familyList());
       return std::pair{list, list + ".htm"};
     }},
    {"DiskFull", "cannot write page", 1, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.htm"};
     }},
    // The first part of the page reaches the file before the disk is full.
    {"DiskFullMidway", "cannot write page", 16384, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", largeList());
       writeFile(dir / "family.htm", kOldPage);
       return std::pair{"family.lst", "family.htm"};
     }},
    {"PageIsFolder", "cannot replace page", 0, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.lst", familyList());
       fs::create_directory(dir / "family.htm");
       writeFile(dir / "family.htm/index.htm", kOldPage);
       return std::pair{"family.lst", "family.htm"};
     }},
    {"ListIsItsPage", "list file is its own page", 0, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.htm", familyList());
       return std::pair{"family.htm", "family.htm"};
     }},
    {"ListLinksToItsPage", "list file is its own page", 0, nullptr, 0,
     [](const fs::path& dir) {
       writeFile(dir / "family.htm", familyList());
       fs::create_symlink("family.htm", dir / "family.lst");
       return std::pair{"family.lst", "family.lst"};
     }},
};

class FileFaultTest : public ProgramTest,
                      public testing::WithParamInterface<std::tuple<FileFault, Program>> {};

// The run ends with status 1 and one line naming the fault, and leaves the folder as it was:
// the list file, the earlier page, and no temporary file.
TEST_P(FileFaultTest, FailsWithOneLineAndTouchesNothing) {
  const auto& [fault, program] = GetParam();
  if (fault.locked != nullptr && geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  const auto [argument, shownPath] = fault.prepare(dir_);
  const auto before = snapshot(dir_);
  const fs::path locked = dir_ / (fault.locked != nullptr ? fault.locked : "");
  struct stat unlocked;
  if (fault.locked != nullptr) {
    ASSERT_EQ(stat(locked.c_str(), &unlocked), 0);
    ASSERT_EQ(chmod(locked.c_str(), fault.lockedMode), 0);
  }

  const std::string limits =
      fault.fileSizeLimit > 0 ? "-f " + std::to_string(fault.fileSizeLimit) : "";
  const RunResult result = run(program, {argument}, limits);

  if (fault.locked != nullptr) chmod(locked.c_str(), unlocked.st_mode & 07777);

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  const std::string expectedStart =
      std::string(program.name) + ": " + fault.what + ": '" + shownPath + "': ";
  EXPECT_TRUE(result.err.starts_with(expectedStart)) << result.err;
  EXPECT_GT(result.err.size(), expectedStart.size() + 1) << "no reason given";
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
  EXPECT_EQ(snapshot(dir_), before);
}

#ifndef TOVREL_UNDER_ADDRESS_SANITIZER
// snapshot() with each file's bytes cut to their size and hash: for folders of large files,
// whose differences would be too long to show.
std::map<std::string, std::string> fingerprint(const fs::path& dir) {
  std::map<std::string, std::string> entries = snapshot(dir);
  for (auto& [name, content] : entries) {
    content = std::to_string(content.size()) + " bytes, hash " +
              std::to_string(std::hash<std::string>{}(content));
  }
  return entries;
}

// Running out of memory is a fault like a full disk, wherever it strikes: the run either
// writes the whole page quietly or fails with one line and changes nothing. The limits run
// from too little to read the list file to nearly enough to convert it.
TEST_F(ProgramTest, OutOfMemoryFailsWithOneLineAndTouchesNothing) {
  std::string list = "#CLASS\nC\n#NODE\n";
  for (int i = 0; i < 2000000; ++i) {
    list += 'n';
    list += std::to_string(i);
    list += " C l\n";
  }
  writeFile(dir_ / "big.lst", list);  // about 20 MB
  writeFile(dir_ / "big.htm", kOldPage);
  const auto before = fingerprint(dir_);
  int failures = 0;
  for (const char* limit : {"-v 40000", "-v 100000", "-v 160000", "-v 220000"}) {
    for (const Program& program : kPrograms) {
      SCOPED_TRACE(std::string(program.name) + " ulimit " + limit);
      const RunResult result = run(program, {"big.lst"}, limit);
      if (result.status == 0) {
        expectQuietSuccess(result);
        EXPECT_TRUE(readFile(dir_ / "big.htm").ends_with("</html>\n"));
        EXPECT_EQ(snapshot(dir_).size(), 2u);
        writeFile(dir_ / "big.htm", kOldPage);
        continue;
      }
      ++failures;
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(result.err.starts_with(std::string(program.name) + ": ")) << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
      EXPECT_EQ(fingerprint(dir_), before);
    }
  }
  EXPECT_GT(failures, 0) << "no limit was low enough to make the fault";
}
#endif

INSTANTIATE_TEST_SUITE_P(All, FileFaultTest,
                         testing::Combine(testing::ValuesIn(kFileFaults),
                                          testing::ValuesIn(kPrograms)),
                         [](const testing::TestParamInfo<FileFaultTest::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
