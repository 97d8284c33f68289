#include "listfile/upper_case.h"

#include <gtest/gtest.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include <string_view>

namespace tovrel {
namespace {

// Non-ASCII text is written with \u escapes inside u8 literals so that the bytes are UTF-8
// whatever source and execution character sets the compiler assumes.
std::string bytes(std::u8string_view s) { return std::string(s.begin(), s.end()); }

TEST(UpperCaseFullTest, Examples) {
  struct Case {
    const char* name;
    std::u8string_view in;
    std::u8string_view want;
  };
  const Case cases[] = {
      {"empty", u8"", u8""},
      {"ascii", u8"abcxyz ABC 09 `{@[~", u8"ABCXYZ ABC 09 `{@[~"},
      {"sharp s grows", u8"stra\u00DFe", u8"STRASSE"},
      {"long s", u8"\u017F", u8"S"},
      {"fi ligature", u8"\uFB01le", u8"FILE"},
      {"dotless i", u8"\u0131", u8"I"},
      {"dotted i has no locale rule", u8"i", u8"I"},
      {"n preceded by apostrophe", u8"\u0149", u8"\u02BCN"},
      {"three code points", u8"\u0390", u8"\u0399\u0308\u0301"},
      {"both sigmas", u8"\u03C3\u03C2", u8"\u03A3\u03A3"},
      {"capital sharp s unchanged", u8"\u1E9E", u8"\u1E9E"},
      {"hangul unchanged", u8"\uD55C\uAD6D\uC5B4", u8"\uD55C\uAD6D\uC5B4"},
      {"cyrillic", u8"\u0436\u0401", u8"\u0416\u0401"},
      {"four-byte deseret", u8"\U00010428x", u8"\U00010400X"},
      {"four-byte emoji unchanged", u8"\U0001F600", u8"\U0001F600"},
      {"mixed", u8"a\u00DFb\uFB01c\u0131", u8"ASSBFICI"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upperCaseFull(bytes(c.in)), bytes(c.want)) << c.name;
  }
}

// The table is generated from the UCD files; ICU's root-locale upper-casing applies the same
// unconditional full mappings, so both must agree on every scalar value.
TEST(UpperCaseFullTest, MatchesIcuRootLocaleForEveryCodePoint) {
  UErrorCode status = U_ZERO_ERROR;
  UCaseMap* csm = ucasemap_open("root", 0, &status);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);

  int mismatches = 0;
  for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
    if (U_IS_SURROGATE(cp)) continue;
    char in[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(in, length, cp);

    char want[64];
    status = U_ZERO_ERROR;
    int32_t want_length = ucasemap_utf8ToUpper(csm, want, sizeof want, in, length, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status) << " at U+" << std::hex << cp;

    if (upperCaseFull(std::string_view(in, length)) != std::string_view(want, want_length) &&
        ++mismatches <= 20) {
      ADD_FAILURE() << "U+" << std::hex << std::uppercase << cp << " differs from ICU";
    }
  }
  ucasemap_close(csm);
  EXPECT_EQ(mismatches, 0) << "ICU Unicode version " << U_UNICODE_VERSION;
}

}  // namespace
}  // namespace tovrel
