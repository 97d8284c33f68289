#include "system/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include "system/files_win32.h"
#else
#include <sys/stat.h>
#endif

namespace tovrel {
namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::Test {
 protected:
  FileName name(const std::string& file) {
    return fileNamed(utf8FromPath(dir_ / file), FileRole::kFile);
  }

  TempFolder temp_;
  const fs::path& dir_ = temp_.path;
};

TEST_F(FilesTest, BothReadsGiveTheWholeFile) {
  std::string big(3 << 20, 'x');
  big[12345] = '\0';
  for (const std::string& text : {std::string(), std::string("가족\n"), big}) {
    writeFile(dir_ / "가족.lst", text);
    std::string whole = "left over", regular = "left over";
    ASSERT_TRUE(readWholeFile(name("가족.lst"), whole).ok());
    ASSERT_TRUE(readRegularFile(name("가족.lst"), regular).ok());
    EXPECT_EQ(whole, text);
    EXPECT_EQ(regular, text);
  }
}

// A fault names what failed, the path as given and a reason of the system's.
TEST_F(FilesTest, FaultsNameThePathAndTheSystemsReason) {
  std::string content;
  const FileName missing = name("missing.lst");
  for (const Status& status :
       {readWholeFile(missing, content), readRegularFile(missing, content)}) {
    EXPECT_EQ(status.what.text, Text::kCannotReadFile);
    EXPECT_EQ(status.path, missing.shown);
    EXPECT_FALSE(worded(status.reason, Language::kEnglish).empty());
  }
  FileStamp stamp;
  EXPECT_EQ(statFile(missing, stamp).what.text, Text::kCannotReadFile);
  // A folder opens, and then its reading fails: that is a fault, not an empty file.
  fs::create_directories(dir_ / "folder.lst");
  content = "left over";
  EXPECT_FALSE(readWholeFile(name("folder.lst"), content).ok());
  EXPECT_FALSE(readRegularFile(name("folder.lst"), content).ok());
  ASSERT_TRUE(statFile(name("folder.lst"), stamp).ok());
  EXPECT_TRUE(stamp.folder);
  EXPECT_FALSE(stamp.regular);
}

TEST_F(FilesTest, StatTellsSizeAndKind) {
  writeFile(dir_ / "a.htm", "12345");
  FileStamp stamp;
  ASSERT_TRUE(statFile(name("a.htm"), stamp).ok());
  EXPECT_TRUE(stamp.regular);
  EXPECT_FALSE(stamp.folder);
  EXPECT_EQ(stamp.size, 5u);
}

// A program run from inside a .zip that Explorer opened runs from the temporary folder.
TEST_F(FilesTest, TheTemporaryFolderIsToldApart) {
  const fs::path temporary = fs::temp_directory_path();
  EXPECT_TRUE(isInTemporaryFolder(dir_));
  writeFile(dir_ / "tovrel-serve.exe", "");
  EXPECT_TRUE(isInTemporaryFolder(dir_ / "tovrel-serve.exe"));
  EXPECT_FALSE(isInTemporaryFolder(temporary));
  EXPECT_FALSE(isInTemporaryFolder(temporary.root_path()));
  EXPECT_FALSE(isInTemporaryFolder(dir_ / "missing"));
#ifdef _WIN32
  std::wstring upper = dir_.wstring();
  for (wchar_t& c : upper) c = towupper(c);
  EXPECT_TRUE(isInTemporaryFolder(fs::path(upper)));
#endif
}

#ifdef _WIN32
// A read that fails is a fault with Windows' reason, not a file cut short: here the handle
// may not read at all.
TEST_F(FilesTest, AReadThatFailsIsNoShortFile) {
  writeFile(dir_ / "page.htm", std::string(1 << 16, 'x'));
  for (const bool regularOnly : {false, true}) {
    const HANDLE handle = CreateFileW((dir_ / "page.htm").c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    std::string content;
    const Status read = readHandle(handle, name("page.htm"), content, regularOnly);
    EXPECT_EQ(read.what.text, Text::kCannotReadFile);
    EXPECT_EQ(read.reason, asGiven(windowsReason(ERROR_ACCESS_DENIED)));
  }
}

// A rename over a page that another program holds open is tried again, for about two
// seconds, and then said to be open in another program. A page that is read-only, or a
// folder, is not tried again: no wait makes those replaceable. The waits are counted, and
// the holder lets go after as many as a case says.
TEST_F(FilesTest, ARenameOverAFileHeldOpenIsTriedAgain) {
  enum Kind { kHeld, kHeldReadOnly, kFolder };
  const struct {
    const char* name;
    Kind kind;
    int heldFor;  // waits before the holder lets go; -1: never
    size_t waits;
    bool replaced;
  } kCases[] = {
      {"let go at once", kHeld, 0, 0, true},     {"let go after three waits", kHeld, 3, 3, true},
      {"held throughout", kHeld, -1, 10, false}, {"read-only", kHeldReadOnly, -1, 0, false},
      {"a folder", kFolder, -1, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "page.htm");
    writeFile(dir_ / "page.htm.0.tmp", "new page");
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.kind == kFolder) {
      fs::create_directory(dir_ / "page.htm");
    } else {
      writeFile(dir_ / "page.htm", "old page");
      if (c.kind == kHeldReadOnly)
        SetFileAttributesW((dir_ / "page.htm").c_str(), FILE_ATTRIBUTE_READONLY);
      if (c.heldFor != 0) {
        holder = CreateFileW((dir_ / "page.htm").c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
      }
    }
    size_t waits = 0;
    const Status replaced =
        replaceFileWaiting(dir_ / "page.htm.0.tmp", name("page.htm"), [&](unsigned milliseconds) {
          EXPECT_GT(milliseconds, 0u);
          if (++waits == size_t(c.heldFor)) {
            CloseHandle(holder);
            holder = INVALID_HANDLE_VALUE;
          }
        });
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    SetFileAttributesW((dir_ / "page.htm").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(waits, c.waits);
    EXPECT_EQ(replaced.ok(), c.replaced);
    EXPECT_FALSE(fs::exists(dir_ / "page.htm.0.tmp"));
    if (c.replaced) {
      EXPECT_EQ(readFile(dir_ / "page.htm"), "new page");
      continue;
    }
    EXPECT_EQ(replaced.what.text, Text::kCannotReplaceFile);
    const bool heldThroughout = c.kind == kHeld;
    EXPECT_EQ(replaced.reason.text == Text::kOpenInAnotherProgram, heldThroughout)
        << statusText(replaced, Language::kEnglish);
    if (c.kind != kFolder) {
      EXPECT_EQ(readFile(dir_ / "page.htm"), "old page");
    }
  }
}

// A file that another program holds open, letting others read it only, may still be
// replaced: the check of writing does not refuse it.
TEST_F(FilesTest, AFileHeldOpenForReadingIsWritable) {
  writeFile(dir_ / "page.htm", "old page");
  const HANDLE holder = CreateFileW((dir_ / "page.htm").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(checkWritable(name("page.htm")).ok());
  CloseHandle(holder);
  SetFileAttributesW((dir_ / "page.htm").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(checkWritable(name("page.htm")).ok());
  SetFileAttributesW((dir_ / "page.htm").c_str(), FILE_ATTRIBUTE_NORMAL);
}
#else
// The server's read takes neither a link nor a pipe, whose reading could block it.
TEST_F(FilesTest, TheRegularReadRefusesLinksAndPipes) {
  writeFile(dir_ / "target.htm", "page");
  fs::create_symlink(dir_ / "target.htm", dir_ / "link.htm");
  ASSERT_EQ(mkfifo((dir_ / "pipe.htm").c_str(), 0600), 0);
  std::string content;
  EXPECT_FALSE(readRegularFile(name("link.htm"), content).ok());
  EXPECT_EQ(readRegularFile(name("pipe.htm"), content).reason, Message{Text::kNotARegularFile});
  ASSERT_TRUE(readWholeFile(name("link.htm"), content).ok());
  EXPECT_EQ(content, "page");
  FileStamp stamp;
  ASSERT_TRUE(statFile(name("link.htm"), stamp).ok());
  EXPECT_FALSE(stamp.regular);
}
#endif

}  // namespace
}  // namespace tovrel
