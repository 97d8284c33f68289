// Runs the Windows programs through CreateProcessW on list files in folders whose names hold
// Korean letters, spaces and apostrophes, given with either separator, on drive C: and on the
// build's own drive (Z: under Wine, which maps it to /). Checks the pages against the golden
// copies made on Linux, and the file faults against their one-line messages. What these
// share with the POSIX program tests is in tests/programs/program_fixture.h.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/programs/program_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace tovrel::program_test {
namespace {

// One argument as the C run-time and CommandLineToArgvW split the command line: backslashes
// count only where they come before a quote.
std::wstring quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

HANDLE inheritableFile(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Each test gets an empty folder `dir_` on drive C: and another, `builtDir_`, beside the
// build. The programs run with `dir_` as working folder; their output is caught outside it.
class WindowsProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "." + test->name() + "." +
                         std::to_string(GetCurrentProcessId());
    std::replace(unique.begin(), unique.end(), '/', '_');  // parameterized names hold "/"
    builtRoot_ = builtPath(TOVREL_WORK_DIR) / fromUtf8(unique);
    dir_ = root_ / fromUtf8("지도 모음's");
    builtDir_ = builtRoot_ / fromUtf8("지도 모음's");
    fs::remove_all(builtRoot_);
    fs::create_directories(dir_);
    fs::create_directories(builtDir_);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(builtRoot_, ignored);
  }

  // Runs `program` to its end, or, given `until`, until `until(output so far)` holds (for at
  // most 30 s) and then ends it: a server.
  RunResult run(const Program& program, const std::vector<std::string>& arguments,
                const std::function<bool(const std::string&)>& until = nullptr) {
    std::wstring commandLine = quoted(program.path.wstring());
    for (const std::string& argument : arguments) {
      commandLine += L" " + quoted(fromUtf8(argument).wstring());
    }
    const fs::path out = root_ / "stdout", err = root_ / "stderr";
    RunResult result;
    HANDLE input = inheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = inheritableFile(out, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE error = inheritableFile(err, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       dir_.c_str(), &startup, &process)) {
      if (until) {
        for (int waited = 0; waited < 30000 && !until(readFile(out)) &&
                             WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT;
             waited += 20) {
        }
        TerminateProcess(process.hProcess, 0);
      }
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD status = 0;
      if (GetExitCodeProcess(process.hProcess, &status)) result.status = static_cast<int>(status);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    } else {
      ADD_FAILURE() << "cannot start " << utf8(program.path) << ": error " << GetLastError();
    }
    for (HANDLE handle : {input, output, error}) CloseHandle(handle);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
  }

  TempFolder root_;
  fs::path builtRoot_;
  fs::path dir_;
  fs::path builtDir_;
};

// The argument in every form a Windows user may give it; the page is the Linux build's, byte
// for byte, under the list file's name up to its first ".".
TEST_F(WindowsProgramTest, PagesMatchLinuxGoldenCopies) {
  enum Folder { kDriveC, kBuildDrive, kRelative };
  struct Case {
    Folder folder;
    const char* list;  // "\" separated, below the folder
    const char* page;
    bool forwardSlashes;
  };
  const Case cases[] = {
      {kDriveC, "홍 씨's\\가족 목록.lst", "홍 씨's\\가족 목록.htm", false},
      {kDriveC, "홍 씨's\\가족 목록.lst", "홍 씨's\\가족 목록.htm", true},
      {kBuildDrive, "홍 씨's\\가족.old.lst", "홍 씨's\\가족.htm", false},
      {kBuildDrive, "홍 씨's\\가족", "홍 씨's\\가족.htm", true},
      {kRelative, "가족 목록.lst", "가족 목록.htm", false},
      {kRelative, ".\\sub.d\\family", "sub.d\\family.htm", false},
      {kRelative, "sub.d/family.lst", "sub.d\\family.htm", false},
  };
  for (const Program& program : programs()) {
    for (const Case& c : cases) {
      const fs::path folder = c.folder == kBuildDrive ? builtDir_ : dir_;
      std::string argument = utf8(folder) + "\\" + c.list;
      if (c.folder == kRelative) argument = c.list;
      if (c.forwardSlashes) std::replace(argument.begin(), argument.end(), '\\', '/');
      SCOPED_TRACE(std::string(program.name) + " " + argument);
      fs::remove_all(folder);
      fs::create_directories((folder / fromUtf8(c.list)).parent_path());
      writeFile(folder / fromUtf8(c.list), familyList());

      expectQuietSuccess(run(program, {argument}));
      EXPECT_EQ(readFile(folder / fromUtf8(c.page)), golden(program.familyGolden));
      // The list file and the page, no temporary file.
      EXPECT_EQ(filesOf(snapshot(folder)).size(), 2u);
    }
  }
}

TEST_F(WindowsProgramTest, ConversionReplacesEarlierPage) {
  writeFile(dir_ / "family.lst", familyList());
  writeFile(dir_ / "family.htm", std::string(100000, 'x'));
  expectQuietSuccess(run(secondEdition(), {utf8(dir_ / "family.lst")}));
  EXPECT_EQ(readFile(dir_ / "family.htm"), golden(secondEdition().familyGolden));
  EXPECT_EQ(snapshot(dir_).size(), 2u);
}

// Files dragged onto a program in Explorer come as several arguments: each gets its page,
// and a fault with one stops none of the others.
TEST_F(WindowsProgramTest, EveryArgumentIsConverted) {
  writeFile(dir_ / "family.lst", familyList());
  writeFile(dir_ / fromUtf8("빈 목록.lst"), "");
  expectQuietSuccess(run(secondEdition(), {}));
  EXPECT_EQ(snapshot(dir_).size(), 2u);
  const RunResult result =
      run(secondEdition(), {"family.lst", "missing.lst", utf8(dir_) + "\\빈 목록.lst"});
  expectOneLineFault(result, "tovrel2: cannot read list file: 'missing.lst': ", "\r\n");
  EXPECT_EQ(readFile(dir_ / "family.htm"), golden(secondEdition().familyGolden));
  EXPECT_EQ(readFile(dir_ / fromUtf8("빈 목록.htm")), golden(secondEdition().emptyGolden));
}

// A list file that is not UTF-8 gives the notice graph, which shows the path with "/".
TEST_F(WindowsProgramTest, NoticeGraphShowsPathWithForwardSlashes) {
  writeFile(dir_ / fromUtf8("옛 목록.lst"), "#NODE\np1 Person Caf\xE9\n");
  const std::string argument = utf8(dir_) + "\\옛 목록.lst";
  expectQuietSuccess(run(secondEdition(), {argument}));
  const std::string page = readFile(dir_ / fromUtf8("옛 목록.htm"));
  EXPECT_NE(page.find("label: 'Encoding Error!',"), std::string::npos);
  std::string shown;  // as the page's script holds it: "/" for "\\", quotes escaped
  for (const char c : argument) shown += c == '\\' ? "/" : c == '\'' ? "\\'" : std::string(1, c);
  EXPECT_NE(page.find("\t\t\tlabel: '" + shown + "',\n"), std::string::npos) << shown;
}

const FileFault kFileFaults[] = {
    {.name = "ListMissing",
     .what = "cannot read list file",
     .entries = {{kEarlierPage, "family.htm"}},
     .argument = "<dir>\\없는 목록.lst"},
    {.name = "ListIsFolder",
     .what = "cannot read list file",
     .entries = {{kFolder, "목록.lst"}, {kEarlierPage, "목록.htm"}},
     .argument = "<dir>\\목록.lst"},
    {.name = "PageIsFolder",
     .what = "cannot replace page",
     .entries = {{kFamilyList, "가족.lst"},
                 {kFolder, "가족.htm"},
                 {kEarlierPage, "가족.htm/index.htm"}},
     .argument = "<dir>\\가족.lst",
     .shown = "<dir>\\가족.htm"},
    {.name = "ListIsItsPage",
     .what = "list file is its own page",
     .entries = {{kFamilyList, "가족.htm"}},
     .argument = "<dir>\\가족.htm"},
    // The file system ignores letter case, so family.HTM's page family.htm is itself.
    {.name = "ListIsItsPageInOtherCase",
     .what = "list file is its own page",
     .entries = {{kFamilyList, "family.HTM"}},
     .argument = "<dir>/family.HTM"},
    {.name = "ListIsItsPageRelative",
     .what = "list file is its own page",
     .entries = {{kFamilyList, "family.HTM"}},
     .argument = "family.HTM"},
};

class WindowsFileFaultTest : public WindowsProgramTest,
                             public testing::WithParamInterface<FaultAndProgram> {};

// The run ends with status 1 and one UTF-8 line naming the fault and the path as given, and
// leaves the folder as it was. The line ends as text lines do on Windows, in "\r\n".
TEST_P(WindowsFileFaultTest, FailsWithOneLineAndTouchesNothing) {
  const auto& [fault, program] = GetParam();
  const PreparedFault prepared = prepare(fault, dir_);
  const Snapshot before = snapshot(dir_);
  expectFileFault(run(program, {prepared.argument}), program, fault, prepared, "\r\n");
  expectUnchanged(before, snapshot(dir_));
}

INSTANTIATE_TEST_SUITE_P(All, WindowsFileFaultTest,
                         testing::Combine(testing::ValuesIn(kFileFaults),
                                          testing::ValuesIn(programs())),
                         faultTestName);

// Windows' read-only attribute keeps the page as it was, attribute and all. Wine would let
// the page be replaced, so the program looks at the attribute itself.
TEST_F(WindowsProgramTest, ReadOnlyPageIsKept) {
  writeFile(dir_ / "family.lst", familyList());
  const fs::path page = dir_ / "family.htm";
  writeFile(page, kOldPage);
  ASSERT_TRUE(SetFileAttributesW(page.c_str(), FILE_ATTRIBUTE_READONLY));
  const RunResult result = run(secondEdition(), {"family.lst"});
  const DWORD attributes = GetFileAttributesW(page.c_str());
  SetFileAttributesW(page.c_str(), FILE_ATTRIBUTE_NORMAL);
  expectOneLineFault(result, "tovrel2: cannot write page: 'family.htm': ", "\r\n");
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(readFile(page), kOldPage);
  EXPECT_EQ(snapshot(dir_).size(), 2u);
}

// Windows' words for an error code, as FormatMessageW gives them, in UTF-8 without the line
// end; empty when it has none.
std::string systemMessage(DWORD code) {
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, 512, nullptr);
  while (length > 0 &&
         (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ')) {
    --length;
  }
  return utf8(fs::path(std::wstring(text, length)));
}

// The reasons are Windows' own: a folder given as the list file is a folder.
TEST_F(WindowsProgramTest, ReasonsAreWindowsOwn) {
  fs::create_directory(dir_ / fromUtf8("목록.lst"));
  const RunResult folder = run(secondEdition(), {"목록.lst"});
  expectOneLineFault(folder, "tovrel2: cannot read list file: '목록.lst': ", "\r\n");
  const std::string forFolder = systemMessage(336);  // ERROR_DIRECTORY_NOT_SUPPORTED
  EXPECT_TRUE(
      folder.err.ends_with(": " + (forFolder.empty() ? "it is a folder" : forFolder) + "\r\n"))
      << folder.err;
}

// A page that another program holds open (a reader, an indexer, a virus scanner), letting
// others read it or not, is tried again for a while and then named as open in another
// program, with Windows' reason; the earlier page stays, and no temporary file.
TEST_F(WindowsProgramTest, PageHeldOpenIsSaidToBeOpenInAnotherProgram) {
  writeFile(dir_ / "family.lst", familyList());
  const fs::path page = dir_ / "family.htm";
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
    SCOPED_TRACE(share);
    writeFile(page, kOldPage);
    const HANDLE held =
        CreateFileW(page.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const RunResult result = run(secondEdition(), {"family.lst"});
    CloseHandle(held);
    expectOneLineFault(result,
                       "tovrel2: cannot replace page: 'family.htm': it is open in another "
                       "program: close it there, then convert again (",
                       "\r\n");
    EXPECT_TRUE(result.err.ends_with("(" + systemMessage(ERROR_ACCESS_DENIED) + ")\r\n") ||
                result.err.ends_with("(" + systemMessage(ERROR_SHARING_VIOLATION) + ")\r\n"))
        << result.err;
    EXPECT_EQ(readFile(page), kOldPage);
    EXPECT_EQ(snapshot(dir_).size(), 2u);
  }
  // Let go, it is replaced.
  expectQuietSuccess(run(secondEdition(), {"family.lst"}));
  EXPECT_EQ(readFile(page), golden(secondEdition().familyGolden));
}

// What the programs say themselves is in Windows' display language, Korean or English, the
// reasons in Windows' own words of that language. CTest runs this once more under a Korean
// Windows.
TEST_F(WindowsProgramTest, FaultLinesAreInTheDisplayLanguage) {
  const bool korean = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN;
  writeFile(dir_ / "family.htm", familyList());
  writeFile(dir_ / "other.lst", familyList());
  writeFile(dir_ / "other.htm", kOldPage);
  const HANDLE held = CreateFileW((dir_ / "other.htm").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunResult result = run(programs().front(), {"없는 목록.lst", "family.htm", "other.lst"});
  CloseHandle(held);
  const std::string missing = systemMessage(ERROR_FILE_NOT_FOUND);
  const std::string expected =
      korean ? "tovrel1: 목록 파일을 읽을 수 없습니다: '없는 목록.lst': " + missing +
                   "\r\ntovrel1: 목록 파일이 곧 그 페이지입니다: 'family.htm': 페이지가 목록 "
                   "파일을 덮어쓰게 됩니다. 목록 파일의 확장자를 바꾸십시오\r\ntovrel1: 페이지를 "
                   "바꿀 수 없습니다: 'other.htm': 다른 프로그램이 열어 두고 있습니다. 그 "
                   "프로그램에서 닫은 뒤 다시 변환하십시오("
             : "tovrel1: cannot read list file: '없는 목록.lst': " + missing +
                   "\r\ntovrel1: list file is its own page: 'family.htm': its page would replace "
                   "it; give the list file another extension\r\ntovrel1: cannot replace page: "
                   "'other.htm': it is open in another program: close it there, then convert "
                   "again (";
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with(expected)) << result.err;
  EXPECT_TRUE(result.err.ends_with(")\r\n")) << result.err;
}

// The 8.3 short path of `path`, as UTF-8.
std::string shortPathOf(const fs::path& path) {
  std::wstring shortPath(MAX_PATH, L'\0');
  shortPath.resize(GetShortPathNameW(path.c_str(), shortPath.data(), MAX_PATH));
  return utf8(fs::path(shortPath));
}

// A list file given by its 8.3 short name, as some programs and scripts hand it over, gets
// its page under the long name; the notice graph shows the path as it was given.
TEST_F(WindowsProgramTest, ShortNamesGivePagesTheirLongNames) {
  const std::string name = "홍씨 집안 가계도 2024";
  const fs::path list = dir_ / fromUtf8(name + ".lst");
  writeFile(list, familyList());
  const std::string given = shortPathOf(list);
  ASSERT_NE(given.find('~'), std::string::npos) << given;
  expectQuietSuccess(run(secondEdition(), {given}));
  EXPECT_EQ(readFile(dir_ / fromUtf8(name + ".htm")), golden(secondEdition().familyGolden));
  EXPECT_EQ(snapshot(dir_).size(), 2u);

  writeFile(list, "#NODE\np1 Person Caf\xE9\n");
  expectQuietSuccess(run(secondEdition(), {given}));
  std::string shown = given;  // as the page's script holds it: "/" for "\\"
  std::replace(shown.begin(), shown.end(), '\\', '/');
  EXPECT_NE(readFile(dir_ / fromUtf8(name + ".htm")).find("\t\t\tlabel: '" + shown + "',\n"),
            std::string::npos)
      << shown;
}

const Program& serveProgram() {
  static const Program serve{"tovrel-serve", builtPath(TOVREL_SERVE_PATH), "", ""};
  return serve;
}

// tovrel-serve names a list file saved in Notepad's "Unicode" or "ANSI" on a Korean Windows,
// and says how to save it as UTF-8, in Windows' display language (run again in Korean).
TEST_F(WindowsProgramTest, ServeNamesNotepadsEncodingsInTheDisplayLanguage) {
  using namespace std::string_literals;
  const bool korean = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN;
  writeFile(dir_ / fromUtf8("유니코드.lst"), "\xFF\xFE#\0N\0O\0D\0E\0\r\0\n\0"s);
  writeFile(dir_ / "ansi.lst", "#NODE\r\np1 Person \xC8\xAB\xB1\xE6\xB5\xBF\r\n");
  const struct {
    const char* list;
    std::string line;
  } kCases[] = {
      {"유니코드.lst",
       "유니코드.lst:1:1: Encoding Error! enconding is Not UTF-8; " +
           std::string(korean ? "UTF-16(메모장의 \"유니코드\")으로 저장된 파일입니다."
                              : "the file is saved as UTF-16 (Notepad's \"Unicode\")")},
      {"ansi.lst", "ansi.lst:2:13: Encoding Error! enconding is Not UTF-8; " +
                       std::string(korean ? "CP949(한국어 Windows 메모장의 \"ANSI\")로 저장된"
                                          : "the file is saved as CP949")},
  };
  for (const auto& c : kCases) {
    const RunResult result = run(serveProgram(), {"--check", c.list});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.starts_with(c.line)) << result.out;
  }
}

// tovrel-serve's banner is in Windows' display language (run again in Korean).
TEST_F(WindowsProgramTest, ServeBannerIsInTheDisplayLanguage) {
  const bool korean = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN;
  const std::string last = korean ? "Ctrl-C로 멈춥니다." : "Ctrl-C stops it.";
  const RunResult result =
      run(serveProgram(), {"--listen", "127.0.0.1:0", "--no-browser"},
          [&](const std::string& out) { return out.find(last) != std::string::npos; });
  EXPECT_TRUE(result.out.starts_with(korean ? "tovrel-serve: 내보내는 주소 http://127.0.0.1:"
                                            : "tovrel-serve: serving http://127.0.0.1:"))
      << result.out;
  EXPECT_NE(result.out.find(last), std::string::npos) << result.out;
}

// tovrel-serve given a list file by its 8.3 short name names its live page, and the page that
// --write writes, after the long name.
TEST_F(WindowsProgramTest, ServeNamesPagesAfterLongNames) {
  const std::string name = "홍씨 집안 가계도 2024";
  const fs::path list = dir_ / fromUtf8(name + ".lst");
  writeFile(list, familyList());
  const fs::path page = dir_ / fromUtf8(name + ".htm");
  const RunResult result =
      run(serveProgram(), {"--listen", "127.0.0.1:0", "--no-browser", "--write", shortPathOf(list)},
          [&](const std::string& out) {
            return fs::exists(page) && out.find("Ctrl-C") != std::string::npos;
          });
  EXPECT_EQ(readFile(page), golden(secondEdition().familyGolden));
  EXPECT_NE(
      result.out.find("/%ED%99%8D%EC%94%A8%20%EC%A7%91%EC%95%88%20%EA%B0%80%EA%B3%84%EB%8F%84%"
                      "202024.htm\r\n"),
      std::string::npos)
      << result.out;
}

// A Korean page name as long as the file system allows is written, although the temporary
// file's name would be longer. Under Wine that file system is Linux's, of 255 bytes: 83
// syllables and ".htm".
TEST_F(WindowsProgramTest, PageNameAtTheLimitIsWritten) {
  std::string base;
  for (int i = 0; i < 83; ++i) base += "\xEA\xB0\x80";  // 가
  writeFile(dir_ / fromUtf8(base + ".lst"), familyList());
  expectQuietSuccess(run(secondEdition(), {utf8(dir_) + "\\" + base + ".lst"}));
  EXPECT_EQ(readFile(dir_ / fromUtf8(base + ".htm")), golden(secondEdition().familyGolden));
  EXPECT_EQ(snapshot(dir_).size(), 2u);
}

}  // namespace
}  // namespace tovrel::program_test
