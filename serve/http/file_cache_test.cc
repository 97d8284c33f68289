/*
 * Runs openPublishedFile on real files in a temporary folder, with a new cache for each test. The
 * tests cover reuse of held bytes, noticing changed and replaced files, links that lead out of the
 * tree, and the size limits. Some set the cache's limits or look into its entries directly.
 */
#include "serve/http/file_cache.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "gtest/gtest.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& content) { writeFile(path, content); }

// A published tree with a secret beside it: site/tree/ and site/secret.txt.
class FileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = folder_.path;
    fs::create_directories(site_ / "tree" / "sub");
    write(site_ / "secret.txt", "secret");
    write(site_ / "tree" / "page.htm", "page one");
    // openPublishedFile expects a tree whose own links are resolved.
    tree_ = fs::canonical(site_ / "tree");
  }

  std::optional<PublishedFile> open(const fs::path& relative) {
    return openPublishedFile(cache_, tree_, tree_ / relative);
  }

  // Links need a privilege on Windows; the tests of links are skipped without it.
  bool link(const fs::path& target, const fs::path& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    return !error;
  }

  FileCache cache_;
  TempFolder folder_;
  fs::path site_;
  fs::path tree_;
};

TEST_F(FileCacheTest, ServesRegularFilesAndHoldsThem) {
  const auto first = open("page.htm");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first->bytes, "page one");
  EXPECT_EQ(first->size, 8u);
  const auto second = open("page.htm");
  ASSERT_TRUE(second);
  // This compares the pointers, not the text, so a second read of equal content would fail.
  EXPECT_EQ(second->bytes, first->bytes);  // the same bytes, not read again
  EXPECT_EQ(second->etag, first->etag);
  EXPECT_FALSE(open("missing.htm"));
  // A folder is not a regular file and gives nothing.
  EXPECT_FALSE(open("sub"));
}

TEST_F(FileCacheTest, AChangedOrRemovedFileIsNeverAnsweredFromMemory) {
  ASSERT_TRUE(open("page.htm"));
  write(tree_ / "page.htm", "page two");  // same size
  // "page one" and "page two" are both 8 bytes, so the size cannot tell them apart. Moving the
  // time on by two seconds makes the change visible even where file times are coarse.
  fs::last_write_time(tree_ / "page.htm",
                      fs::last_write_time(tree_ / "page.htm") + std::chrono::seconds(2));
  const auto changed = open("page.htm");
  ASSERT_TRUE(changed);
  EXPECT_EQ(*changed->bytes, "page two");
  fs::remove(tree_ / "page.htm");
  EXPECT_FALSE(open("page.htm"));
}

// A file replaced by one of the same size and time of change is another file.
TEST_F(FileCacheTest, AReplacedFileIsNotTheOneHeld) {
  const auto first = open("page.htm");
  ASSERT_TRUE(first);
  const auto modified = fs::last_write_time(tree_ / "page.htm");
  write(site_ / "new.htm", "page two");
  // With the size and modification time equal, what remains to tell the files apart is the rest of
  // the version, such as the file's identity.
  fs::last_write_time(site_ / "new.htm", modified);
  fs::rename(site_ / "new.htm", tree_ / "page.htm");
  const auto replaced = open("page.htm");
  ASSERT_TRUE(replaced);
  EXPECT_EQ(*replaced->bytes, "page two");
  EXPECT_NE(replaced->etag, first->etag);
}

TEST_F(FileCacheTest, LinksMustStayInsideTheTree) {
  if (!link(site_ / "secret.txt", tree_ / "out.txt")) GTEST_SKIP() << "no symbolic links here";
  // "up" leads to the folder that holds the tree, so paths through it can reach both the secret
  // and, by a detour, the tree itself.
  ASSERT_TRUE(link(site_, tree_ / "up"));
  ASSERT_TRUE(link(tree_ / "page.htm", tree_ / "sub" / "in.htm"));
  EXPECT_FALSE(open("out.txt"));
  EXPECT_FALSE(open(fs::path("up") / "secret.txt"));
  // A link is followed only where its target lies inside: not out and back in.
  EXPECT_FALSE(open(fs::path("up") / "tree" / "page.htm"));
  const auto inside = open(fs::path("sub") / "in.htm");
  ASSERT_TRUE(inside);
  EXPECT_EQ(*inside->bytes, "page one");
  // A relative target counts from the folder the link lies in: "../page.htm" in sub/ is the tree's
  // page.htm, also when sub/ is reached through "again".
  ASSERT_TRUE(link("../page.htm", tree_ / "sub" / "relative.htm"));
  ASSERT_TRUE(link("sub", tree_ / "again"));
  EXPECT_EQ(*open(fs::path("again") / "relative.htm")->bytes, "page one");
  // From tree/sub/, two steps up is site/, outside the tree.
  ASSERT_TRUE(link("../../secret.txt", tree_ / "sub" / "climbing.htm"));
  EXPECT_FALSE(open(fs::path("again") / "climbing.htm"));
  fs::create_directories(tree_ / ".git");
  write(tree_ / ".git" / "config", "hidden");
  // The target lies inside the tree, yet it is refused: a link must not expose a file under a name
  // starting with a dot.
  ASSERT_TRUE(link(".git/config", tree_ / "config.htm"));
  EXPECT_FALSE(open("config.htm"));

  // A link put in place of a file just served, whose way there is still known.
  fs::remove(tree_ / "page.htm");
  ASSERT_TRUE(link(site_ / "secret.txt", tree_ / "page.htm"));
  EXPECT_FALSE(open("page.htm"));
}

TEST_F(FileCacheTest, LargeFilesAreLeftOnDiskAndTheCapacityHolds) {
  // The 11 bytes of large.bin are over the limit of 10, so it comes back open, without bytes. The
  // 7-byte files are each small enough to hold, but together they need 14 of the 12 bytes allowed.
  cache_.largestFile = 10;
  cache_.capacity = 12;
  write(tree_ / "large.bin", std::string(11, 'x'));
  const auto large = open("large.bin");
  ASSERT_TRUE(large);
  EXPECT_EQ(large->bytes, nullptr);
  EXPECT_EQ(large->size, 11u);
  ASSERT_NE(large->file, nullptr);
  std::string content;
  ASSERT_TRUE(readTreeFile(*large->file, content).ok());
  EXPECT_EQ(content, std::string(11, 'x'));

  write(tree_ / "a.txt", "aaaaaaa");
  write(tree_ / "b.txt", "bbbbbbb");
  ASSERT_TRUE(open("a.txt"));
  // Holding b.txt drops the bytes of a.txt, used longer ago, which leaves 7 held.
  ASSERT_TRUE(open("b.txt"));
  EXPECT_LE(cache_.held, cache_.capacity);
  // Counts entries with bytes, since a dropped file keeps its entry in the map.
  EXPECT_EQ(std::count_if(cache_.entries.begin(), cache_.entries.end(),
                          [](const auto& entry) { return entry.second.bytes != nullptr; }),
            1);
  // A dropped file is simply read from disk again.
  EXPECT_EQ(*open("a.txt")->bytes, "aaaaaaa");
}

}  // namespace
}  // namespace tovrel
