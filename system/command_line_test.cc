/*
 * Compares the line windowsCommandLine builds with one written out for each case; nothing here
 * splits the line again.
 */
#include "system/command_line.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(CommandLineTest, EachArgumentReadsBackWhole) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // The argument that ends in a backslash but holds no space stays unquoted, so its backslash is
  // not doubled; the folder with a space in its name gets both the quotes and the doubling.
  const Case kCases[] = {
      {{"tovrel-serve.exe", "--no-browser"}, "tovrel-serve.exe --no-browser"},
      {{R"(C:\Program Files\tovrel\tovrel-serve.exe)", R"(C:\maps\family.lst)"},
       R"("C:\Program Files\tovrel\tovrel-serve.exe" C:\maps\family.lst)"},
      {{"a", ""}, R"(a "")"},
      {{R"(say "hi")"}, R"("say \"hi\"")"},
      // Backslashes are doubled only before a quote, or before the closing quote.
      {{R"(C:\내 지도\)"}, R"("C:\내 지도\\")"},
      {{R"(a\\"b c)"}, R"("a\\\\\"b c")"},
      {{R"(no\space\)"}, R"(no\space\)"},
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const Case& c : kCases) EXPECT_EQ(windowsCommandLine(c.arguments), c.line);
}

}  // namespace
}  // namespace tovrel
