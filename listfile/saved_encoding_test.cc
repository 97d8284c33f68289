#include "listfile/saved_encoding.h"

#include <string>

#include "gtest/gtest.h"

#ifndef _WIN32
#include <iconv.h>
#endif

namespace tovrel {
namespace {

using namespace std::string_literals;

// ASCII text in UTF-16, little- or big-endian.
std::string utf16(std::string_view ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) out += bigEndian ? "\0"s + c : std::string(1, c) + '\0';
  return out;
}

TEST(SavedEncodingTest, NotepadsEncodingsAreTold) {
  const std::string header = "#NODE\r\n";
  const std::string hangulLe = "\x6D\xD6\x38\xAE\xD9\xB3";  // 홍길동 in UTF-16LE
  const struct {
    const char* name;
    std::string text;
    SavedEncoding saved;
  } kCases[] = {
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16(header, false) + hangulLe,
       SavedEncoding::kUtf16},
      {"UTF-16BE with its mark", "\xFE\xFF" + utf16(header, true), SavedEncoding::kUtf16},
      {"a mark alone", "\xFF\xFE", SavedEncoding::kUtf16},
      // ASCII in UTF-16 is UTF-8 too, whose header names no section.
      {"UTF-16LE ASCII", utf16(header + "p1 C x\r\n", false), SavedEncoding::kUtf16},
      {"UTF-16BE ASCII", utf16(header + "p1 C x\r\n", true), SavedEncoding::kUtf16},
      {"UTF-16LE, Hangul after its first line", utf16(header, false) + hangulLe,
       SavedEncoding::kUtf16},
      {"one character of UTF-16", utf16("#", false), SavedEncoding::kUtf16},
      {"CP949", "#NODE\r\np1 \xB3\xB2\xC0\xDA \xC8\xAB\xB1\xE6\xB5\xBF\r\n", SavedEncoding::kCp949},
      {"CP949 of the Unified Hangul Code", "#NODE\np1 C \x8C\x63\n", SavedEncoding::kCp949},
      {"CP949 letters alone", "#NODE\np1 C \xA4\xBE\n", SavedEncoding::kCp949},
      // Not told: Hangul in UTF-8, which is fine; CP949 without Hangul; a pair cut short or
      // not of CP949; Latin-1.
      {"UTF-8", "#NODE\np1 C 홍길동\n", SavedEncoding::kUnknown},
      {"CP949 without Hangul", "#NODE\np1 C \xF9\xD3\n", SavedEncoding::kUnknown},
      {"a lead byte at the end", "#NODE\np1 C \xC8\xAB\xB1", SavedEncoding::kUnknown},
      {"a trail byte below 0x41", "#NODE\np1 C \xC8\xAB\xB1\x0A", SavedEncoding::kUnknown},
      {"0x80, no lead byte", "#NODE\np1 C \xC8\xAB\x80\x41", SavedEncoding::kUnknown},
      {"a pair not of CP949", "#NODE\np1 C \xC8\xAB\xC9\x41", SavedEncoding::kUnknown},
      {"Latin-1", "#NODE\np1 Person Caf\xE9\n", SavedEncoding::kUnknown},
      {"UTF-8 with a bad byte", "#NODE\np1 C \xEA\xB0\x80\xFF\n", SavedEncoding::kUnknown},
      {"a NUL in a line of UTF-8", "#NODE\0x\nab\0\0\n"s, SavedEncoding::kUnknown},
      {"an empty first line", "\n\0#\0"s, SavedEncoding::kUnknown},
      {"nothing", "", SavedEncoding::kUnknown},
  };
  for (const auto& c : kCases) EXPECT_EQ(savedEncodingOf(c.text), c.saved) << c.name;
}

#ifndef _WIN32
// The table that Windows builds carry is glibc's converter, pair for pair: each pair of a
// lead byte and any trail byte is CP949 exactly when iconv(3) decodes it to one character,
// and Hangul exactly when that is a syllable or a letter.
TEST(SavedEncodingTest, PairsAreThoseOfGlibcsConverter) {
  const iconv_t converter = iconv_open("UTF-32LE", "CP949");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char32_t decoded[2] = {};
      char* in = pair;
      char* out = reinterpret_cast<char*>(decoded);
      size_t inLeft = 2, outLeft = sizeof decoded;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      const bool one = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
                       inLeft == 0 && outLeft == sizeof decoded - 4;
      const char32_t cp = decoded[0];
      const bool hangul = one && ((cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x3131 && cp <= 0x318E));
      const std::string text(pair, 2);
      // 길 before it makes the text Hangul and no UTF-8; U+3000 after it, no UTF-8 alone.
      EXPECT_EQ(savedEncodingOf("\xB1\xE6" + text) == SavedEncoding::kCp949, one)
          << std::hex << lead << " " << trail;
      EXPECT_EQ(savedEncodingOf(text + "\xA1\xA1") == SavedEncoding::kCp949, hangul)
          << std::hex << lead << " " << trail;
      checked += one;
    }
  }
  iconv_close(converter);
  EXPECT_EQ(checked, 17048);
}
#endif

}  // namespace
}  // namespace tovrel
