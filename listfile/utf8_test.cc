#include "listfile/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tovrel {
namespace {

TEST(Utf8Test, StrictValidityAndTheFirstInvalidByte) {
  constexpr size_t kValid = std::string_view::npos;
  const struct {
    std::string_view bytes;
    size_t invalidAt;
  } kCases[] = {
      {"", kValid},
      {"plain ascii", kValid},
      {"\xED\x95\x9C\xEA\xB8\x80", kValid},  // Hangul
      {"\xF0\x9F\x98\x80", kValid},          // U+1F600
      {"\xF4\x8F\xBF\xBF", kValid},          // U+10FFFF
      {"\xEF\xBF\xBF\xEF\xB7\x90", kValid},  // noncharacters U+FFFF, U+FDD0
      {"\xC0\xAF", 0},                       // overlong "/"
      {"\xC1\xBF", 0},
      {"\xE0\x80\xAF", 0},      // overlong, three bytes
      {"\xF0\x80\x80\xAF", 0},  // overlong, four bytes
      {"\xED\xA0\x80", 0},      // surrogate U+D800
      {"\xED\xBF\xBF", 0},      // surrogate U+DFFF
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"\xFF", 0},
      {"\xFE\xFF", 0},          // UTF-16 byte-order mark
      {"\x80", 0},              // lone continuation byte
      {"a\xC3", 1},             // truncated at the end
      {"\xE3\x80z", 0},         // truncated before a letter
      {"\xB1\xE8\xC1\xA4", 0},  // legacy Korean code page
      {"\xED\x95\x9C\xB1", 3},  // after a Hangul syllable
      {"eight ascii, then \x80", 18},
      {"eight ascii\xEA\xB8\x80 and more\xC3(", 23},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(firstInvalidUtf8(c.bytes), c.invalidAt) << c.bytes;
    EXPECT_EQ(isValidUtf8(c.bytes), c.invalidAt == kValid) << c.bytes;
  }
}

std::string encode(char32_t cp) {
  std::string out;
  appendUtf8(cp, out);
  return out;
}

bool inWhiteSpaceSet(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x20) || cp == 0x85 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
         cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

TEST(Utf8Test, WhiteSpaceIsExactlyTheListedSetOverAllCodePoints) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string text = encode(cp) + "x";
    const size_t expected = inWhiteSpaceSet(cp) ? text.size() - 1 : 0;
    ASSERT_EQ(whiteSpaceLength(text), expected) << std::hex << static_cast<uint32_t>(cp);
  }
  EXPECT_EQ(whiteSpaceLength(""), 0u);
  EXPECT_EQ(whiteSpaceLength("\xE2\x80"), 0u);  // cut short: not white space
}

// Every code point written by appendUtf8 is valid strict UTF-8 of one character, and reads
// back as itself.
TEST(Utf8Test, EncodesAndDecodesEveryCodePoint) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string text = encode(cp) + "x";
    ASSERT_TRUE(isValidUtf8(text)) << std::hex << static_cast<uint32_t>(cp);
    ASSERT_EQ(countCodePoints(text), 2u);
    size_t pos = 0;
    ASSERT_EQ(decodeCodePoint(text, pos), cp);
    ASSERT_EQ(pos, text.size() - 1);
  }
}

TEST(Utf8Test, CountsCodePointsAndRepairsInvalidBytes) {
  EXPECT_EQ(countCodePoints("a\xED\x95\x9C\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(toValidUtf8("a\xFF\xED\x95\x9C\xC3"), "a\xEF\xBF\xBD\xED\x95\x9C\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tovrel
