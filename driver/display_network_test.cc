#include "driver/display_network.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/draw_graph.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace tovrel {
namespace {

// The page file is the page made in memory, whichever way it was drawn: at once, or written
// while checked and then again with the error graph; read in one part or, from 1 MiB on, in
// two.
TEST(DisplayNetworkTest, PageFileIsThePageMadeInMemory) {
  std::string large = "#CLASS\nP red box\n#NODE\n";
  for (int i = 0; large.size() < (3 << 19); ++i) {
    large += "n";  // piece by piece: GCC 12 warns wrongly about concatenated temporaries
    large += std::to_string(i);
    large += " P Kim\n";
  }
  const std::string kTexts[] = {
      "#CLASS\nP\n#NODE\np1 P Hong_Gildong w.html\n",
      "#CLASS\nP\n#NODE\np1 P A\np1 P B\n#LINK\np1 p2 r\n",  // error graph
      "#Notes\n",                                            // notice graph
      large,
      large + "#LINK\nn1 n2 nowhere\n",
  };
  const fs::path dir = fs::path(testing::TempDir()) / "display_network_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string list = (dir / "list.lst").string(), page = (dir / "list.htm").string();
  for (const Edition edition : {Edition::kFirst, Edition::kSecond}) {
    const PageSettings settings{edition, "http://assets.test"};
    for (const std::string& text : kTexts) {
      std::ofstream(list, std::ios::binary) << text;
      ASSERT_TRUE(displayNetwork(list, page, settings).ok());
      EXPECT_EQ(readFile(page), makePage(text, list, settings)) << text.substr(0, 60);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

// The parts of a page made in memory are the template's head, the graph section that
// drawGraph writes, and the tail.
TEST(MakePagePartsTest, SectionLiesBetweenHeadAndTail) {
  const std::string text = "#CLASS\nP\n#NODE\np1 P Hong_Gildong w.html\n#LINK\np1 p2 r\n";
  for (const Edition edition : {Edition::kFirst, Edition::kSecond}) {
    const PageSettings settings{edition, "http://assets.test"};
    const MadePage made = makePageParts(text, "list.lst", settings);
    PageStream head, section, tail;
    writePageHead(head, settings);
    drawGraph(text, "list.lst", section);
    writePageTail(tail, settings);
    EXPECT_EQ(made.bytes, head.buffer + section.buffer + tail.buffer);
    EXPECT_EQ(made.section(), section.buffer);
    EXPECT_EQ(made.bytes, makePage(text, "list.lst", settings));
  }
}

// A page made elsewhere is written by the converter's rules: whole, in place of the old page,
// never over the list file, leaving nothing else behind.
TEST(WritePageTest, WritesThePageWholeAndNeverOverTheListFile) {
  const TempFolder dir;
  const std::string list = (dir / "list.lst").string(), page = (dir / "list.htm").string();
  writeFile(list, "#CLASS\nP\n");
  writeFile(page, "old page");
  ASSERT_TRUE(writePage(list, page, "new page").ok());
  EXPECT_EQ(readFile(page), "new page");
  const Status own = writePage(list, list, "a page");
  EXPECT_FALSE(own.ok());
  EXPECT_EQ(own.what.text, Text::kListFileIsItsOwnPage);
  EXPECT_EQ(readFile(list), "#CLASS\nP\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace tovrel
