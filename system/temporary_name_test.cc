/*
 * Checks that a temporary name keeps its whole suffix, stays within the limit in the unit asked
 * for, and gives up only whole characters from the end of the page's name.
 */
#include "system/temporary_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrel {
namespace {

std::string repeated(std::string_view piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(TemporaryNameTest, PageNameWithAttemptWhereItFits) {
  EXPECT_EQ(temporaryNameFor("family.htm", 0, NameUnits::kBytes), "family.htm.0.tmp");
  EXPECT_EQ(temporaryNameFor("family.htm", 12, NameUnits::kUtf16), "family.htm.12.tmp");
  // The longest page name kept whole: 249 + 6 bytes of ".0.tmp" are exactly 255.
  EXPECT_EQ(temporaryNameFor(repeated("c", 249), 0, NameUnits::kBytes).size(), 255u);
}

TEST(TemporaryNameTest, LongNamesAreCutToFitAtEveryLengthUpToTheLimit) {
  // Starts below the first cut and runs past it: attempt 0 cuts from 250 bytes on, attempt 42,
  // with a suffix of 7, from 249 on.
  for (size_t length = 245; length <= kMaxNameLength; ++length) {
    const std::string page = repeated("c", length - 4) + ".htm";
    for (int attempt : {0, 7, 42}) {
      const std::string name = temporaryNameFor(page, attempt, NameUnits::kBytes);
      std::string suffix = ".";
      suffix += std::to_string(attempt);
      suffix += ".tmp";
      EXPECT_LE(name.size(), kMaxNameLength) << length;
      EXPECT_TRUE(name.ends_with(suffix)) << name;
      EXPECT_TRUE(page.starts_with(name.substr(0, name.size() - suffix.size()))) << name;
    }
  }
}

TEST(TemporaryNameTest, CutsAtTheEndOfACharacterCountingTheSystemsUnits) {
  const std::string hangul = repeated("\xEA\xB0\x80", 84) + ".htm";  // 256 bytes, 88 units
  const std::string bytes = temporaryNameFor(hangul, 0, NameUnits::kBytes);
  EXPECT_EQ(bytes, repeated("\xEA\xB0\x80", 83) + ".0.tmp");  // 249 + 6 bytes
  // The same name counted in units is 88 + 6, far below 255, so nothing is cut.
  EXPECT_EQ(temporaryNameFor(hangul, 0, NameUnits::kUtf16), hangul + ".0.tmp");

  const std::string wide = repeated("\xEA\xB0\x80", 251) + ".htm";  // 255 UTF-16 units
  EXPECT_EQ(temporaryNameFor(wide, 0, NameUnits::kUtf16), repeated("\xEA\xB0\x80", 249) + ".0.tmp");
  // A character beyond U+FFFF is two units, and is never split.
  const std::string emoji = repeated("\xF0\x9F\x98\x80", 125) + "ab.htm";  // 256 units
  // The suffix leaves room for 249 units; a 125th pair would need 250, so one unit stays unused.
  EXPECT_EQ(temporaryNameFor(emoji, 0, NameUnits::kUtf16),
            repeated("\xF0\x9F\x98\x80", 124) + ".0.tmp");  // 248 + 6 units
}

}  // namespace
}  // namespace tovrel
