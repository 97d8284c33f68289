#include "listfile/sections.h"

#include <gtest/gtest.h>

#include <string>

#include "listfile/model.h"
#include "listfile/reader.h"

namespace tovrel {
namespace {

std::string describe(const ListLines& lines) {
  return std::to_string(lines.category) + " " + std::to_string(lines.relation) + " " +
         std::to_string(lines.nodes) + " " + std::to_string(lines.links);
}

TEST(SectionsTest, OutlineCountsTheLinesOfEachListOnEitherSideOfTheSplit) {
  const struct {
    std::string text;
    size_t split;
    const char* first;  // classes, relations, nodes, links at most, as describe prints them
    const char* second;
  } kCases[] = {
      // Each stretch counts its header's line and one more, for a last line without an end.
      {"#CLASS\nA\nB\n#NODE\nn A x\n", 100, "4 0 3 0", "0 0 0 0"},
      {"#CLASS\r\nA\r\nB\r\n#NODE\r\nn A x\r\n", 100, "4 0 3 0", "0 0 0 0"},
      {"#CLASS\rA\rB\r#NODE\rn A x", 100, "4 0 2 0", "0 0 0 0"},
      {"#CLASS\n\n\n#link\n1 2 r\n#end\nx y z\n#Linked nodes\na b c\n", 100, "4 0 3 3", "0 0 0 0"},
      // The stretch that holds the split counts on both sides; lines before any header, in
      // no section, and the lines after a header of no section count nowhere.
      {"x y z\n#NODE\na b c\nd e f\ng h i\n", 18, "0 0 3 0", "0 0 3 0"},
      {"#RELATION\nr\n#Notes\nr\n#END\n", 100, "0 3 0 0", "0 0 0 0"},
      // A "#" that begins no header: in a word, on a line of one character.
      {"#CLASS\nE #D2E5FF\n  #\n#\ta#b\n", 100, "4 0 0 0", "0 0 0 0"},
      {"#NODE\n \t#LINK\na b c\n", 100, "0 0 2 3", "0 0 0 0"},
  };
  for (const auto& c : kCases) {
    const size_t split = std::min(c.split, c.text.size());
    const ListOutline outline = outlineList(c.text, split);
    EXPECT_EQ(outline.split, split) << c.text;
    EXPECT_EQ(describe(linesBetween(c.text, outline, 0, split)), c.first) << c.text;
    EXPECT_EQ(describe(linesBetween(c.text, outline, split, c.text.size())), c.second) << c.text;
  }
}

TEST(SectionsTest, SplitGoesToTheHeaderNearestTheMiddleWithinTheMiddleHalf) {
  const std::string nodes(400, 'n'), links(400, 'l');
  const struct {
    std::string text;
    size_t split;
  } kCases[] = {
      {"#NODE\n" + nodes + "\n#LINK\n" + links + "\n", 407},
      {"#NODE\n" + nodes + "\n  #LINK\n" + links + "\n", 407},  // the line's start
      {"#NODE\n" + nodes + "\n#NODE\n" + nodes + "\n#NODE\n" + nodes + "\n", 407},
      // The only other header is too near an end: one part.
      {"#NODE\n" + nodes + links + "\n#LINK\nx y z\n", 819},
      {"#NODE\n" + nodes + links + "\n", 807},
      // A "#" in the middle that begins no header.
      {"#NODE\n" + nodes + "#LINK\n" + links + "\n", 813},
  };
  for (const auto& c : kCases) {
    const ListOutline outline = outlineListSplitNearMiddle(c.text);
    EXPECT_EQ(outline.split, c.split) << c.text.substr(0, 20);
  }
}

// However a text is split, the outline's counts are room enough for every entry read.
TEST(SectionsTest, OutlineBoundsTheEntriesReadFromEachPart) {
  const std::string text =
      "#CLASS\nA\r\nB red\rC\n#RELATION\nr\n\n#NODE\na A x\nb B\n\tc C y\xE3\x80\x80z\n"
      "#LINK\na c r\r\n#node\nd A w\n#END\nq\n#LINK\nd a r\nd c r\n";
  for (size_t split = 0; split <= text.size(); ++split) {
    if (!isLineStart(text, split)) continue;
    const ListOutline outline = outlineList(text, split);
    const ListLines first = linesBetween(text, outline, 0, split);
    const ListLines second = linesBetween(text, outline, split, text.size());
    GraphModel firstPart, secondPart;
    ASSERT_FALSE(readListFileInParts(text.substr(0, split), "l.lst", firstPart, split));
    ASSERT_FALSE(readListFileInParts(text.substr(split), "l.lst", secondPart, 0));
    EXPECT_LE(firstPart.category.size(), first.category) << split;
    EXPECT_LE(firstPart.relation.size(), first.relation) << split;
    EXPECT_LE(firstPart.nodes.size(), first.nodes) << split;
    EXPECT_LE(firstPart.links.size(), first.links) << split;
    GraphModel whole;
    ASSERT_FALSE(readListFileInParts(text, "l.lst", whole, split));
    EXPECT_LE(whole.nodes.size(), first.nodes + second.nodes) << split;
    EXPECT_LE(whole.links.size(), first.links + second.links) << split;
    EXPECT_LE(whole.category.size(), first.category + second.category) << split;
  }
}

}  // namespace
}  // namespace tovrel
