/*
 * Runs the sorting of command-line paths against real files in a temporary folder. The fixture
 * makes an empty folder for each test and removes it afterwards, and the tests fill it through
 * write() before they call sortArgument or listFilesIn.
 */
#include "serve/live/watch/arguments.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "system/files.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// The process id in the folder's name keeps test processes running at the same time apart. SetUp
// also removes what an earlier run with the same id may have left.
class ArgumentsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("arguments_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << "#NODE\n";
    return (dir_ / name).string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(ArgumentsTest, ListFilesAreNamedSoOrAnyFileButAPage) {
  for (const char* name : {"family.lst", "FAMILY.LST", "family.Lst", "notes.txt", "family"}) {
    // Starts as the other kind, so that the check below fails if sortArgument does not set it.
    ArgumentKind kind = ArgumentKind::kFolder;
    const Status sorted = sortArgument(write(name), kind);
    EXPECT_TRUE(sorted.ok()) << name << ": " << statusText(sorted);
    EXPECT_EQ(kind, ArgumentKind::kListFile) << name;
  }
  fs::create_directories(dir_ / "maps.lst");
  ArgumentKind kind = ArgumentKind::kListFile;
  EXPECT_TRUE(sortArgument(path("maps.lst"), kind).ok());
  EXPECT_EQ(kind, ArgumentKind::kFolder);
}

// The extension picks the message for a path that cannot be looked up, so "nope" and "nope.lst"
// differ. "family.htm/x.lst" leads through a file instead of a folder and still gets the list
// file's message.
TEST_F(ArgumentsTest, MissingPathsPagesAndDevicesAreFaults) {
  write("family.htm");
  write("family.HTML");
  const struct {
    std::string argument;
    Text what;
  } kFaults[] = {
      {path("x.htm"), Text::kCannotFind},
      {path("nope"), Text::kCannotFind},
      {path("nodir") + "/", Text::kCannotFind},
      {"", Text::kCannotFind},
      {path("nope.lst"), Text::kCannotReadListFile},
      {path("family.htm/x.lst"), Text::kCannotReadListFile},
      {path("family.htm"), Text::kNotAListFileOrFolder},
      {path("family.HTML"), Text::kNotAListFileOrFolder},
  };
  for (const auto& fault : kFaults) {
    ArgumentKind kind;
    const Status status = sortArgument(fault.argument, kind);
    EXPECT_EQ(status.what.text, fault.what) << fault.argument;
    EXPECT_EQ(status.path, fault.argument);
  }
  // In the system's words: "No such file or directory", on Windows "File not found."
  FileStamp stamp;
  ArgumentKind kind;
  EXPECT_EQ(sortArgument(path("x.htm"), kind).reason,
            statTarget(fileNamed(path("x.htm"), FileRole::kFile), stamp).reason);
#ifndef _WIN32
  // The device exists but is not a regular file, and its name has no ".lst", so it gets the
  // general fault.
  EXPECT_EQ(sortArgument("/dev/null", kind).what.text, Text::kNotAListFileOrFolder);
#endif
}

// notes.txt is left out although sortArgument would take it when named directly. sub.lst is a
// folder, and c.lst lies one level down, where listFilesIn does not look.
TEST_F(ArgumentsTest, FoldersGiveTheirListFilesInNameOrder) {
  write("b.lst");
  write("A.LST");
  write("notes.txt");
  write("page.htm");
  fs::create_directories(dir_ / "sub.lst");
  fs::create_directories(dir_ / "other");
  write("other/c.lst");
  std::vector<std::string> lists;
  ASSERT_TRUE(listFilesIn(dir_.string(), lists).ok());
  EXPECT_EQ(lists, (std::vector<std::string>{path("A.LST"), path("b.lst")}));
  // `lists` still holds two names here, so the last check shows that a failed call empties it.
  const Status missing = listFilesIn(path("missing"), lists);
  EXPECT_EQ(missing.what.text, Text::kCannotReadFolder);
  EXPECT_EQ(missing.path, path("missing"));
  EXPECT_TRUE(lists.empty());
}

}  // namespace
}  // namespace tovrel
