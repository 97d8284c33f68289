/*
 * Runs makeUserFolder against real temporary folders in its three outcomes: a first start that
 * copies, a folder already there, and a copy that fails. Besides the returned Status, each test
 * looks at what is on disk afterwards and, where the call succeeds, at the lists reported.
 */
#include "serve/tray/user_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// A fresh set of examples for each test: two list files, one with a Hangul name, and a picture in
// a subfolder, which shows that the copy is recursive and that only .lst files are reported.
struct Examples {
  TempFolder folder;
  Examples() {
    fs::create_directories(folder / "examples" / "pictures");
    writeIn(folder, "examples/family.lst", "#NODE\n");
    writeIn(folder, "examples/가족.lst", "#NODE\n");
    writeIn(folder, "examples/pictures/seoul.jpg", "jpeg");
  }
};

TEST(UserFolderTest, TheFirstStartCopiesTheExamples) {
  Examples examples;
  const fs::path user = examples.folder / "Documents" / "tovrel";
  fs::create_directories(user.parent_path());
  std::vector<fs::path> lists;
  const Status made = makeUserFolder(user, examples.folder / "examples", lists);
  ASSERT_TRUE(made.ok()) << statusText(made);
  EXPECT_EQ(readFile(user / "pictures" / "seoul.jpg"), "jpeg");
  // directory_iterator gives entries in no set order, so both sides are compared sorted.
  std::sort(lists.begin(), lists.end());
  EXPECT_EQ(lists, (std::vector<fs::path>{user / "family.lst", user / "가족.lst"}));
  // The copy is built as tovrel.new and renamed, so that name must be gone.
  EXPECT_FALSE(fs::exists(user.parent_path() / "tovrel.new"));
}

TEST(UserFolderTest, TheUsersFolderIsNeverTouched) {
  Examples examples;
  const fs::path user = examples.folder / "tovrel";
  fs::create_directories(user);
  writeIn(examples.folder, "tovrel/family.lst", "mine");
  std::vector<fs::path> lists;
  ASSERT_TRUE(makeUserFolder(user, examples.folder / "examples", lists).ok());
  EXPECT_EQ(readFile(user / "family.lst"), "mine");
  EXPECT_FALSE(fs::exists(user / "가족.lst"));  // not even what is missing
  EXPECT_TRUE(lists.empty());
}

TEST(UserFolderTest, AFailedCopyLeavesNothing) {
  Examples examples;
  const fs::path user = examples.folder / "tovrel";
  std::vector<fs::path> lists;
  // The source does not exist, so the copy step fails and the cleanup has to run.
  const Status made = makeUserFolder(user, examples.folder / "no examples", lists);
  EXPECT_FALSE(made.ok());
  EXPECT_FALSE(fs::exists(user));
  EXPECT_FALSE(fs::exists(examples.folder / "tovrel.new"));
}

}  // namespace
}  // namespace tovrel
