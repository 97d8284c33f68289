/*
 * Compares what the two escapers append, byte for byte, with text written out by hand:
 * appendScriptString for single-quoted script strings and appendHtmlEscaped for tooltips.
 */
#include "page/script_text.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

// Some values trip the quick test for special bytes and must still come out unchanged: U+2003
// shares the bytes E2 80 with the line separators, and "<scrip" stops one letter short of
// "<script".
TEST(ScriptTextTest, EscapesOnlyWhatCouldEndOrBreakTheString) {
  const struct {
    const char* value;
    const char* written;
  } kCases[] = {
      {"Hong_Gildong /a/b?x=1#y%20-.:", "Hong_Gildong /a/b?x=1#y%20-.:"},
      {"\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99 \xE2\x80\x83",
       "\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99 \xE2\x80\x83"},
      {"pictures\\seoul.jpg", "pictures\\\\seoul.jpg"},
      {"end\\", "end\\\\"},
      {"#IT'S", "#IT\\'S"},
      {"\"double\"", "\"double\""},
      {"tab\there\x01\x1F\x7F", "tab\\x09here\\x01\\x1f\\x7f"},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c",
       "a\\u2028b\\u2029c"},
      {"</script>", "\\x3c/script>"},
      {"</SCRIPT >", "\\x3c/SCRIPT >"},
      {"<sCrIpT src=x>", "\\x3csCrIpT src=x>"},
      {"<!-- c -->", "\\x3c!-- c -->"},
      {"<b>1 < 2</b> <scrip <!-", "<b>1 < 2</b> <scrip <!-"},
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
  };
  for (const auto& c : kCases) {
    // The bracket shows that the call appends and keeps what the string held.
    std::string out = "[";
    appendScriptString(out, c.value);
    EXPECT_EQ(out, std::string("[") + c.written) << c.value;
  }
}

TEST(ScriptTextTest, HtmlEscapesTheFourMarkupCharacters) {
  std::string out;
  // An existing "&amp;" gets its "&" escaped again.
  appendHtmlEscaped(out, "<img src=\"x\" onerror='1'>&amp; \xED\x95\x9C");
  EXPECT_EQ(out, "&lt;img src=&quot;x&quot; onerror='1'&gt;&amp;amp; \xED\x95\x9C");
}

}  // namespace
}  // namespace tovrel
