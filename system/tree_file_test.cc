#include "system/tree_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "system/files.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tovrel {
namespace {

namespace fs = std::filesystem;

class TreeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp_ / "tree" / "sub");
    writeFile(temp_ / "outside.txt", "outside");
    tree_ = fs::canonical(temp_ / "tree");
    writeFile(tree_ / "sub" / "photo.jpg", "jpeg");
    writeFile(tree_ / "notes.txt", "notes");
  }

  // Links need a privilege on Windows; the cases of links are left out without it.
  bool link(const fs::path& target, const fs::path& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    return !error;
  }

  TempFolder temp_;
  fs::path tree_;
};

// Whoever may write in the tree decides what a name leads to: what is served or read is
// judged by where a link leads, and a refusal says why.
TEST_F(TreeFileTest, ALinkIsJudgedByWhereItLeads) {
  const bool links = link("sub/photo.jpg", tree_ / "alias.png") &&
                     link("../outside.txt", tree_ / "out.png") &&
                     link(temp_ / "outside.txt", tree_ / "absolute.png") &&
                     link("../notes.txt", tree_ / "sub" / "up.png");
  if (!links) GTEST_SKIP() << "no links without a privilege";
  const struct {
    std::vector<std::string> names;
    std::vector<std::string> target;  // where it led; {} when it opened no link
    Message whyNot;                   // none when it opens
  } kCases[] = {
      {{"notes.txt"}, {}, {}},
      {{"sub", "photo.jpg"}, {}, {}},
      {{"alias.png"}, {"sub", "photo.jpg"}, {}},
      {{"out.png"}, {}, Text::kLinkLeadsOut},
      {{"absolute.png"}, {}, Text::kLinkLeadsOut},
      {{"sub", "up.png"}, {"notes.txt"}, {}},  // a relative target, from its own folder
      {{"sub"}, {}, Text::kNotARegularFile},
  };
  for (const auto& c : kCases) {
    Message whyNot;
    const std::optional<TreeFile> opened = openInTree(tree_, c.names, &whyNot);
    EXPECT_EQ(opened.has_value(), c.whyNot.text == Text::kNone) << c.names.back();
    EXPECT_EQ(whyNot, c.whyNot) << c.names.back();
    if (opened) {
      EXPECT_EQ(opened->linkTarget, c.target) << c.names.back();
    }
  }
}

// A file that has grown since it was opened, or whose size the system told wrong, is read up
// to the bound asked for and no further.
TEST_F(TreeFileTest, TheStartOfAFileIsReadUpToItsBound) {
  writeFile(tree_ / "grown.lst", std::string(100, 'x'));
  std::optional<TreeFile> opened = openInTree(tree_, std::vector<std::string>{"grown.lst"});
  ASSERT_TRUE(opened);
  LargeVector<char> content;
  for (const std::uint64_t told : {0u, 3u, 100u}) {
    opened->version.size = told;
    for (const std::uint64_t most : {1u, 2u, 11u, 100u, 101u, 1000u}) {
      ASSERT_TRUE(readFileStart(*opened, most, content).ok());
      EXPECT_EQ(content.size(), std::min<std::uint64_t>(most, 100)) << told << " " << most;
    }
  }
}

TEST_F(TreeFileTest, AWatchedFileIsReadOnlyWhenRegularAndSmallEnough) {
  writeFile(tree_ / "family.lst", "#NODE\n");
  writeFile(tree_ / "large.lst", std::string(11, 'x'));
  writeFile(tree_ / "exact.lst", std::string(10, 'x'));
  struct Case {
    std::string name;
    std::string read;  // what it holds when it is read
    Message reason;    // why not, otherwise
  };
  // The bound of the test, told as the bound of the programs.
  const Message tooLarge = Text::kLargerThan2GiB;
  std::vector<Case> cases = {
      {"family.lst", "#NODE\n", {}},
      {"exact.lst", std::string(10, 'x'), {}},
      {"large.lst", "", tooLarge},
      {"sub", "", Text::kNotARegularFile},
  };
  if (link("family.lst", tree_ / "inside.lst") && link(temp_ / "outside.txt", tree_ / "out.lst")) {
    cases.push_back({"inside.lst", "#NODE\n", {}});
    cases.push_back({"out.lst", "", Text::kLinkLeadsOut});
  }
#ifndef _WIN32
  // Neither blocks: a pipe with no writer, a device that never ends.
  ASSERT_EQ(mkfifo((tree_ / "pipe.lst").c_str(), 0600), 0);
  fs::create_directories(temp_ / "devices");
  fs::create_symlink("/dev/zero", temp_ / "devices" / "zero.lst");
  cases.push_back({"pipe.lst", "", Text::kNotARegularFile});
  const fs::path zero = temp_ / "devices" / "zero.lst";
#endif
  LargeVector<char> content;
  for (const Case& c : cases) {
    const FileName file = fileNamed(utf8FromPath(tree_ / c.name), FileRole::kListFile);
    const Status read = readRegularFileUpTo(file, 10, tooLarge, content);
    EXPECT_EQ(read.reason, c.reason) << c.name;
    EXPECT_EQ(std::string(content.begin(), content.end()), c.read) << c.name;
    if (!read.ok()) {
      EXPECT_EQ(
          statusText(read, Language::kEnglish),
          "cannot read list file: '" + file.shown + "': " + worded(c.reason, Language::kEnglish));
    }
  }
#ifndef _WIN32
  // /dev itself is its folder here: a device is no regular file, wherever a link leads.
  EXPECT_EQ(readRegularFileUpTo(fileNamed("/dev/zero", FileRole::kListFile), 10, tooLarge, content)
                .reason,
            Text::kNotARegularFile);
  EXPECT_EQ(
      readRegularFileUpTo(fileNamed(zero.string(), FileRole::kListFile), 10, tooLarge, content)
          .reason,
      Text::kLinkLeadsOut);
#endif
  const Status missing = readRegularFileUpTo(
      fileNamed(utf8FromPath(tree_ / "gone.lst"), FileRole::kListFile), 10, tooLarge, content);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.reason.text, Text::kAsGiven);
}

}  // namespace
}  // namespace tovrel
