// Runs the built programs through the POSIX shell on list files in a fresh folder and checks
// what they leave there: the page against golden copies, the page path, and the file faults
// that end a run with a message instead of a page. What the Windows program tests share with
// these is in tests/programs/program_fixture.h.

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/programs/program_fixture.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace tovrel::program_test {
namespace {

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Each test gets an empty folder `dir_`; the programs run with it as working folder, and
// their output is captured outside it so that it holds only what the program wrote.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = root_ / "dir";
    fs::create_directory(dir_);
  }

  void TearDown() override {
    chmod(dir_.c_str(), 0755);  // in case a test stopped while the folder was locked
  }

  // Runs `program` with `arguments` in `dir_`. With `limits` the shell first sets them with
  // ulimit (for example "-f 1", files of at most one block) and ignores the signal for
  // writing beyond the file size limit, so a write fails as on a full disk.
  RunResult run(const Program& program, const std::vector<std::string>& arguments,
                const std::string& limits = "") {
    // The programs speak the locale's language: the tests choose it.
    std::string command = "cd " + shellQuoted(dir_.string()) +
                          " && env -u LC_ALL -u LC_MESSAGES -u LANG " + locale_ + " ";
    if (!limits.empty()) {
      command += "sh -c 'ulimit " + limits + "; trap \"\" XFSZ; exec \"$0\" \"$@\"' ";
    }
    command += shellQuoted(program.path.string());
    for (const std::string& argument : arguments) {
      command += ' ';  // not " " + ...: GCC 12 warns of an overlap there that cannot happen
      command += shellQuoted(argument);
    }
    const fs::path out = root_ / "stdout", err = root_ / "stderr";
    command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    RunResult result;
    const int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
  }

  TempFolder root_;
  fs::path dir_;
  std::string locale_ = "LC_ALL=C.UTF-8";  // variables of the locale, as a shell sets them
};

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
  for (const Program& program : programs()) {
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
    expectQuietSuccess(run(secondEdition(), {argument}));
    EXPECT_EQ(readFile(dir_ / c.page), golden(secondEdition().familyGolden));
    const Snapshot files = filesOf(snapshot(dir_));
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
  expectQuietSuccess(run(secondEdition(), {"family.lst"}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "family.htm"));
  EXPECT_EQ(readFile(dir_ / "pages/family.htm"), golden(secondEdition().familyGolden));
  EXPECT_EQ(snapshot(dir_).size(), 4u);  // list, link, folder, page: no temporary file left
}

TEST_F(ProgramTest, ConversionReplacesWholePage) {
  writeFile(dir_ / "family.lst", familyList());
  writeFile(dir_ / "family.htm", std::string(100000, 'x'));
  writeFile(dir_ / "family.htm.0.tmp", "left by an earlier run");  // its name is taken
  expectQuietSuccess(run(secondEdition(), {"family.lst"}));
  EXPECT_EQ(readFile(dir_ / "family.htm"), golden(secondEdition().familyGolden));
  EXPECT_EQ(readFile(dir_ / "family.htm.0.tmp"), "left by an earlier run");

  writeFile(dir_ / "family.lst", "");
  expectQuietSuccess(run(secondEdition(), {"family.lst"}));
  EXPECT_EQ(readFile(dir_ / "family.htm"), golden(secondEdition().emptyGolden));
  EXPECT_EQ(snapshot(dir_).size(), 3u);
}

// Files dragged onto a program come as several arguments: each gets its page, a fault with
// one is reported on its own line and stops none of the others, and the run fails if any did.
TEST_F(ProgramTest, EveryArgumentIsConverted) {
  for (const Program& program : programs()) {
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

// What the programs say themselves is in the locale's language for messages, the first of
// LC_ALL, LC_MESSAGES and LANG that is set; paths and the system's reasons are filled in as
// they come.
TEST_F(ProgramTest, FaultLinesAreInTheLocalesLanguage) {
  const std::string korean =
      "tovrel1: 목록 파일을 읽을 수 없습니다: '없는 목록.lst': No such file or directory\n"
      "tovrel1: 목록 파일이 곧 그 페이지입니다: 'family.htm': 페이지가 목록 파일을 덮어쓰게 "
      "됩니다. 목록 파일의 확장자를 바꾸십시오\n";
  const std::string english =
      "tovrel1: cannot read list file: '없는 목록.lst': No such file or directory\n"
      "tovrel1: list file is its own page: 'family.htm': its page would replace it; give the "
      "list file another extension\n";
  const struct {
    const char* locale;
    const std::string& lines;
  } kCases[] = {
      {"LC_ALL=ko_KR.UTF-8", korean},
      {"LANG=ko_KR.UTF-8", korean},
      {"LC_MESSAGES=ko_KR.eucKR LANG=en_US.UTF-8", korean},
      {"LC_ALL=en_US.UTF-8 LANG=ko_KR.UTF-8", english},
      {"LC_MESSAGES= LANG=C", english},
      {"", english},
  };
  writeFile(dir_ / "family.htm", familyList());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    locale_ = c.locale;
    const RunResult result = run(programs().front(), {"없는 목록.lst", "family.htm"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.lines);
  }
}

// A page's name may be as long as the system allows, although the temporary file's name
// would be longer.
TEST_F(ProgramTest, PageNamesUpToTheLimitAreWritten) {
  std::vector<std::string> bases;
  for (size_t length = 249; length <= 255; ++length) bases.push_back(std::string(length - 4, 'c'));
  std::string korean;
  for (int i = 0; i < 83; ++i) korean += "\xEA\xB0\x80";  // 가, 249 bytes in all
  bases.push_back(korean);
  for (const std::string& base : bases) {
    SCOPED_TRACE(base.size());
    writeFile(dir_ / (base + ".x"), familyList());
    expectQuietSuccess(run(secondEdition(), {base + ".x"}));
    EXPECT_EQ(readFile(dir_ / (base + ".htm")), golden(secondEdition().familyGolden));
  }
  EXPECT_EQ(snapshot(dir_).size(), 2 * bases.size());  // no temporary file left
}

// A new page keeps the permission bits of the one it replaces, whatever the umask; a page
// made for the first time gets the default ones.
TEST_F(ProgramTest, ReplacedPageKeepsItsMode) {
  writeFile(dir_ / "family.lst", familyList());
  const fs::path page = dir_ / "family.htm";
  const mode_t umaskBefore = umask(077);
  for (const mode_t mode : {0600, 0644, 0664, 0640}) {
    writeFile(page, kOldPage);
    ASSERT_EQ(chmod(page.c_str(), mode), 0);
    expectQuietSuccess(run(secondEdition(), {"family.lst"}));
    struct stat written;
    ASSERT_EQ(stat(page.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, mode) << std::oct << mode;
    EXPECT_EQ(readFile(page), golden(secondEdition().familyGolden));
  }
  fs::remove(page);
  expectQuietSuccess(run(secondEdition(), {"family.lst"}));
  struct stat created;
  ASSERT_EQ(stat(page.c_str(), &created), 0);
  EXPECT_EQ(created.st_mode & 0777, 0600u);
  umask(umaskBefore);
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
    expectQuietSuccess(run(secondEdition(), {"family.lst"}));
    const std::string page = readFile(dir_ / "family.htm");
    EXPECT_TRUE(page.starts_with("\xEF\xBB\xBF<!--"));
    EXPECT_TRUE(page.ends_with("</html>\n"));
    EXPECT_NE(page.find(c.shown), std::string::npos);
    EXPECT_EQ(page.find('\r'), std::string::npos);
  }
}

// The list file and an earlier page, as most faults find them.
const std::vector<Entry> kListAndPage = {{kFamilyList, "family.lst"}, {kEarlierPage, "family.htm"}};

const FileFault kFileFaults[] = {
    {.name = "ListMissing",
     .what = "cannot read list file",
     .entries = {{kEarlierPage, "family.htm"}},
     .argument = "family.lst"},
    {.name = "ListIsFolder",
     .what = "cannot read list file",
     .entries = {{kFolder, "family.lst"}, {kEarlierPage, "family.htm"}},
     .argument = "family.lst"},
    {.name = "ListUnreadable",
     .what = "cannot read list file",
     .entries = kListAndPage,
     .argument = "family.lst",
     .locked = "family.lst",
     .lockedMode = 0},
    // Opens, but reading fails: nothing is mapped at address 0 of the reading process.
    {.name = "ListIsDanglingLink",
     .what = "cannot read list file",
     .entries = {{kLink, "family.lst", "moved.lst"}, {kEarlierPage, "family.htm"}},
     .argument = "family.lst"},
    {.name = "ListReadFails",
     .what = "cannot read list file",
     .entries = {},
     .argument = "/proc/self/mem"},
    {.name = "FolderReadOnly",
     .what = "cannot create page",
     .entries = kListAndPage,
     .argument = "family.lst",
     .shown = "family.htm",
     .locked = ".",
     .lockedMode = 0555},
    // Renaming over it would succeed, but the user made the page read-only.
    {.name = "PageReadOnly",
     .what = "cannot write page",
     .entries = kListAndPage,
     .argument = "family.lst",
     .shown = "family.htm",
     .locked = "family.htm",
     .lockedMode = 0444},
    // Replacing a pipe, or a device a page links to, with a file would break what uses it.
    {.name = "PageIsPipe",
     .what = "cannot replace page",
     .entries = {{kFamilyList, "family.lst"}, {kPipe, "family.htm"}},
     .argument = "family.lst",
     .shown = "family.htm"},
    {.name = "PageLinksToPipe",
     .what = "cannot replace page",
     .entries = {{kFamilyList, "family.lst"}, {kPipe, "pipe"}, {kLink, "family.htm", "pipe"}},
     .argument = "family.lst",
     .shown = "family.htm"},
    {.name = "LinkedPageReadOnly",
     .what = "cannot write page",
     .entries = {{kFamilyList, "family.lst"},
                 {kFolder, "pages"},
                 {kEarlierPage, "pages/family.htm"},
                 {kLink, "family.htm", "pages/family.htm"}},
     .argument = "family.lst",
     .shown = "family.htm",
     .locked = "pages/family.htm",
     .lockedMode = 0444},
    // The longest name a folder holds, so the page's name is too long.
    {.name = "PageNameTooLong",
     .what = "cannot create page",
     .entries = {{kFamilyList, std::string(255, 'a')}},
     .argument = std::string(255, 'a'),
     .shown = std::string(255, 'a') + ".htm"},
    {.name = "DiskFull",
     .what = "cannot write page",
     .entries = kListAndPage,
     .argument = "family.lst",
     .shown = "family.htm",
     .fileSizeLimit = 1},
    // The first part of the page reaches the file before the disk is full.
    {.name = "DiskFullMidway",
     .what = "cannot write page",
     .entries = {{kLargeList, "family.lst"}, {kEarlierPage, "family.htm"}},
     .argument = "family.lst",
     .shown = "family.htm",
     .fileSizeLimit = 16384},
    {.name = "PageIsFolder",
     .what = "cannot replace page",
     .entries = {{kFamilyList, "family.lst"},
                 {kFolder, "family.htm"},
                 {kEarlierPage, "family.htm/index.htm"}},
     .argument = "family.lst",
     .shown = "family.htm"},
    {.name = "ListIsItsPage",
     .what = "list file is its own page",
     .entries = {{kFamilyList, "family.htm"}},
     .argument = "family.htm"},
    {.name = "ListLinksToItsPage",
     .what = "list file is its own page",
     .entries = {{kFamilyList, "family.htm"}, {kLink, "family.lst", "family.htm"}},
     .argument = "family.lst"},
};

class FileFaultTest : public ProgramTest, public testing::WithParamInterface<FaultAndProgram> {};

// The run ends with status 1 and one line naming the fault, and leaves the folder as it was:
// the list file, the earlier page, and no temporary file.
TEST_P(FileFaultTest, FailsWithOneLineAndTouchesNothing) {
  const auto& [fault, program] = GetParam();
  if (fault.locked != nullptr && geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  const PreparedFault prepared = prepare(fault, dir_);
  const Snapshot before = snapshot(dir_);
  const fs::path locked = dir_ / (fault.locked != nullptr ? fault.locked : "");
  struct stat unlocked;
  if (fault.locked != nullptr) {
    ASSERT_EQ(stat(locked.c_str(), &unlocked), 0);
    ASSERT_EQ(chmod(locked.c_str(), static_cast<mode_t>(fault.lockedMode)), 0);
  }

  const std::string limits =
      fault.fileSizeLimit > 0 ? "-f " + std::to_string(fault.fileSizeLimit) : "";
  const RunResult result = run(program, {prepared.argument}, limits);

  if (fault.locked != nullptr) chmod(locked.c_str(), unlocked.st_mode & 07777);

  expectFileFault(result, program, fault, prepared, "\n");
  expectUnchanged(before, snapshot(dir_));
}

// Left out under AddressSanitizer rather than skipped: a skip in the run as nobody means a
// permission fault was not made, and fails it.
#if !TOVREL_UNDER_ADDRESS_SANITIZER
// snapshot() with each file's bytes cut to their size and hash: for folders of large files,
// whose differences would be too long to show.
Snapshot fingerprint(const fs::path& dir) {
  Snapshot entries = snapshot(dir);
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
    for (const Program& program : programs()) {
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
      expectOneLineFault(result, std::string(program.name) + ": ", "\n");
      EXPECT_EQ(fingerprint(dir_), before);
    }
  }
  EXPECT_GT(failures, 0) << "no limit was low enough to make the fault";
}
#endif

INSTANTIATE_TEST_SUITE_P(All, FileFaultTest,
                         testing::Combine(testing::ValuesIn(kFileFaults),
                                          testing::ValuesIn(programs())),
                         faultTestName);

}  // namespace
}  // namespace tovrel::program_test
