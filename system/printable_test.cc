#include "system/printable.h"

#include <gtest/gtest.h>

#include "system/status.h"

namespace tovrel {
namespace {

TEST(PrintableTest, ControlsAndBrokenBytesBecomeQuestionMarks) {
  struct Case {
    std::string_view text, shown;
  };
  const Case kCases[] = {
      {"family.lst", "family.lst"},
      {"가족 목록.lst", "가족 목록.lst"},
      {"tab\there\nnew line\r", "tab?here?new line?"},
      {"\x1b]0;PWNED\a\x1b[2Jx.lst", "?]0;PWNED??[2Jx.lst"},
      {"del\x7f", "del?"},
      // C1 controls as code points (U+0085, U+009B) and as bare bytes.
      {"next\xc2\x85line", "next?line"},
      {"csi\xc2\x9b"
       "2J",
       "csi?2J"},
      {"bare\x9b"
       "2J",
       "bare?2J"},
      // Not UTF-8: a stray continuation byte, a truncated sequence, an overlong form, a
      // surrogate, a code point above U+10FFFF: one "?" for each byte.
      {"a\x80z", "a?z"},
      {"\xea\xb0", "??"},
      {"\xc0\xaf", "??"},
      {"\xed\xa0\x80", "???"},
      {"\xf4\x90\x80\x80", "????"},
      // U+00A0, U+2028 and a four-byte character are characters like any other.
      {"\xc2\xa0\xe2\x80\xa8\xf0\x9f\x98\x80", "\xc2\xa0\xe2\x80\xa8\xf0\x9f\x98\x80"},
      {std::string_view("nul\0z", 5), "nul?z"},
      // Each bidirectional control, which would show "exe.lst" as "tsl.exe" and the like.
      {"\xd8\x9c|\xe2\x80\x8e|\xe2\x80\x8f", "?|?|?"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae", "?????"},
      {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "????"},
      {"report\xe2\x80\xaetsl.exe", "report?tsl.exe"},
      // Their neighbours stay: U+061B, U+200D (which joins emoji), U+2029, U+202F, U+2065,
      // U+206A; and Hangul with its fillers U+115F, U+1160, U+3164 and U+FFA0.
      {"\xd8\x9b\xe2\x80\x8d\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
       "\xd8\x9b\xe2\x80\x8d\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
      {"\xe1\x85\x9f\xe1\x85\xa0\xe3\x85\xa4\xef\xbe\xa0\xea\xb0\x80.lst",
       "\xe1\x85\x9f\xe1\x85\xa0\xe3\x85\xa4\xef\xbe\xa0\xea\xb0\x80.lst"},
  };
  for (const Case& c : kCases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

TEST(PrintableTest, LinesKeepTheirEnds) {
  EXPECT_EQ(printableLines("one\x1b\ntwo\r\n\n"), "one?\ntwo?\n\n");
}

TEST(StatusTest, TextNamesWhatFailedThePathAndTheReasonEachScrubbed) {
  EXPECT_TRUE(Status{}.ok());
  EXPECT_EQ(statusText(fault("cannot read list file", "가족.lst", "No such file or directory")),
            "cannot read list file: '가족.lst': No such file or directory");
  EXPECT_EQ(statusLine("tovrel2", fault("cannot read list file", "\x1b[2J.lst", "gone\r\n")),
            "tovrel2: cannot read list file: '?[2J.lst': gone??");
  EXPECT_EQ(statusLine("tovrel-serve", fault("unknown option '-\x9b'")),
            "tovrel-serve: unknown option '-?'");
  // An empty path is shown as one; a fault of no path, with or without a reason, shows none.
  EXPECT_EQ(statusText(fault("cannot find", "", "No such file or directory")),
            "cannot find: '': No such file or directory");
  EXPECT_EQ(statusText(pathlessFault("cannot listen on 127.0.0.1:80", "Permission denied")),
            "cannot listen on 127.0.0.1:80: Permission denied");
}

}  // namespace
}  // namespace tovrel
