#include "listfile/line_index.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(LineIndexTest, LinesEndAtLfCrLfAndCr) {
  const LineIndex lines = indexLines("one\ntwo\r\nthree\rfour\n\r\nsix");
  ASSERT_EQ(lines.starts.size(), 6u);
  const char* const kTexts[] = {"one", "two", "three", "four", "", "six"};
  for (size_t n = 1; n <= 6; ++n) EXPECT_EQ(lineText(lines, n), kTexts[n - 1]) << n;
  EXPECT_EQ(lineNumberAt(lines, 0), 1u);
  EXPECT_EQ(lineNumberAt(lines, 3), 1u);  // the line end belongs to its line
  EXPECT_EQ(lineNumberAt(lines, 4), 2u);
  EXPECT_EQ(lineNumberAt(lines, 8), 2u);  // the LF of CR LF
  EXPECT_EQ(lineNumberAt(lines, 9), 3u);
  EXPECT_EQ(lineNumberAt(lines, 15), 4u);
  EXPECT_EQ(lineNumberAt(lines, 24), 6u);
}

TEST(LineIndexTest, ATextEndingInALineEndHasAnEmptyLastLine) {
  const LineIndex lines = indexLines("a\r\n");
  ASSERT_EQ(lines.starts.size(), 2u);
  EXPECT_EQ(lineText(lines, 2), "");
  EXPECT_EQ(indexLines("").starts.size(), 1u);
}

}  // namespace
}  // namespace tovrel
