#include "render/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrel {
namespace {

TEST(WebAddressTest, OnlyRelativeAddressesAndTheSixSchemesAreSafe) {
  using namespace std::string_literals;
  const struct {
    std::string address;
    bool safe;
  } kCases[] = {
      // Schemes that run script or open what a page must not.
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"JAVASCRIPT:alert(1)", false},
      {"vbscript:msgbox(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"blob:http://x.test/0", false},
      {"about:blank", false},
      {"C:/maps/x.htm", false},
      {"c:\\maps\\x.htm", false},
      {"x-my+app.v2:go", false},
      {"httpx://x.test/", false},
      {"mailtox:a@b", false},
      {"javascript:", false},
      // Escapes are decoded once, in either letter case, before the scheme is read.
      {"%6Aavascript:alert(1)", false},
      {"%4Aavascript:alert(1)", false},
      {"%6aavascript:alert(1)", false},
      {"%6A%61%76%61%73%63%72%69%70%74%3A", false},
      {"javascript%3aalert(1)", false},
      {"%25%36%41avascript:alert(1)", true},  // decodes to "%6Aavascript:", decoded once only
      {"%%36Aavascript:", true},
      {"ht%74p://x.test/", true},
      // Control characters and spaces anywhere are dropped, as the browser does.
      {"\x01javascript:alert(1)", false},
      {" javascript:alert(1)", false},
      {"\tjavascript:alert(1)", false},
      {"\0javascript:alert(1)"s, false},
      {"java\tscript:alert(1)", false},
      {"java%09script:alert(1)", false},
      {"%20%0Ajavascript:alert(1)", false},
      {"java\x1fscript\x20:", false},
      {"\x01https://x.test/", true},
      // A "%" that escapes nothing stays; what follows is not a scheme.
      {"%javascript:alert(1)", true},
      {"%zzjavascript:", true},
      {"%2", true},
      {"a%2", true},
      {"%", true},
      // Characters outside ASCII, and escapes of bytes that are not UTF-8, end a scheme.
      {"java\xC5\xBF"
       "cript:",
       true},  // long s
      {"java%C5%BFcript:", true},
      {"java%FFscript:", true},
      {"java%C3script:", true},
      {"\xED\x95\x9C\xEA\xB5\xAD:1.html", true},
      // Relative addresses.
      {"pages/hong.html", true},
      {"../up.html", true},
      {"?q=a:b", true},
      {"#top", true},
      {"#javascript:x", true},
      {"/javascript:x", true},
      {"./javascript:x", true},
      {"1javascript:x", true},
      {":javascript", true},
      {"pages/a:b.html", true},
      {"", true},
      {"null", true},
      // The six allowed schemes, in any letter case, even with nothing after them.
      {"http://x.test/", true},
      {"HTTPS://x.test/a?b=c&d=e#f", true},
      {"Ftp://x.test/f", true},
      {"fILE:///C:/maps/x.htm", true},
      {"MailTo:hong@x.test", true},
      {"TEL:+82-2-000", true},
      {"https:", true},
      {"http:", true},
      {"mailto:", true},
      {"tel:", true},
      {"ftp:", true},
      {"file:", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(isSafeToOpen(c.address), c.safe) << c.address;
}

}  // namespace
}  // namespace tovrel
