#include "system/catalogue.h"

#include <set>
#include <string>

#include "gtest/gtest.h"
#include "system/status.h"

namespace tovrel {
namespace {

// The numbers of a text's "{N}", and whether its braces are all such marks.
bool placeholders(std::string_view words, std::set<int>& numbers) {
  for (size_t at = 0; (at = words.find_first_of("{}", at)) != std::string_view::npos;) {
    if (words[at] == '}') return false;
    const size_t close = words.find('}', at);
    if (close == std::string_view::npos || close == at + 1 || close > at + 3) return false;
    int number = 0;
    for (size_t i = at + 1; i < close; ++i) {
      if (words[i] < '0' || words[i] > '9') return false;
      number = number * 10 + (words[i] - '0');
    }
    numbers.insert(number);
    at = close + 1;
  }
  return true;
}

// What every text must be in every language, so that a translation fills in what the
// English fills in and prints as one clean line.
TEST(CatalogueTest, EveryLanguageHasEveryTextWithTheSameValues) {
  for (size_t i = 1; i < kTextCount; ++i) {
    const auto text = static_cast<Text>(i);
    SCOPED_TRACE(std::string(nameOf(text)));
    std::set<int> english;
    ASSERT_TRUE(placeholders(wordsOf(text, Language::kEnglish), english));
    int expected = 0;
    for (int number : english) EXPECT_EQ(number, expected++) << "values are {0}, {1}... in order";
    for (Language language : kLanguages) {
      const std::string_view words = wordsOf(text, language);
      std::set<int> numbers;
      EXPECT_FALSE(words.empty());
      EXPECT_TRUE(placeholders(words, numbers)) << words;
      EXPECT_EQ(numbers, english) << words;
      EXPECT_NE(words.front(), ' ');
      EXPECT_NE(words.back(), ' ');
      for (char c : words) {
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << words;
      }
    }
  }
}

TEST(CatalogueTest, NamesAreThoseOfTheCatalogue) {
  EXPECT_EQ(nameOf(Text::kCannotReadListFile), "CannotReadListFile");
  EXPECT_EQ(nameOf(Text::kNone), "None");
  EXPECT_EQ(nameOf(static_cast<Text>(kTextCount - 1)).empty(), false);
}

TEST(CatalogueTest, ValuesFillTheirMarksAndAreNeverWorded) {
  const struct {
    Message message;
    Language language;
    std::string shown;
  } kCases[] = {
      {{Text::kWindowsError, {"5"}}, Language::kEnglish, "Windows error 5"},
      {{Text::kWindowsError, {"5"}}, Language::kKorean, "Windows 오류 5"},
      // A value is filled in as it stands, marks and all.
      {{Text::kWindowsError, {"{0}"}}, Language::kEnglish, "Windows error {0}"},
      {asGiven("{1} 그대로"), Language::kKorean, "{1} 그대로"},
      // The same value at each of its marks.
      {{Text::kConverterUsage, {"tovrel2"}},
       Language::kEnglish,
       "tovrel2 makes a page from a list file.\n\nDrag a list file onto tovrel2.exe, and its "
       "page appears beside it."},
      // A value left out is left out, not a fault.
      {{Text::kWindowsError, {}}, Language::kEnglish, "Windows error "},
      {{}, Language::kKorean, ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(worded(c.message, c.language), c.shown);
}

TEST(CatalogueTest, FaultsAreWordedInTheReadersLanguage) {
  const Status missing =
      fault(Text::kCannotReadListFile, "가족.lst", std::string("지정된 파일을 찾을 수 없습니다."));
  EXPECT_EQ(statusText(missing, Language::kEnglish),
            "cannot read list file: '가족.lst': 지정된 파일을 찾을 수 없습니다.");
  EXPECT_EQ(statusText(missing, Language::kKorean),
            "목록 파일을 읽을 수 없습니다: '가족.lst': 지정된 파일을 찾을 수 없습니다.");
  // The programs' own reasons are worded too, and scrubbed as the rest is.
  const Status own = fault(Text::kListFileIsItsOwnPage, "\x1b]0;x.htm",
                           Message{Text::kPageWouldReplaceListFile, {}});
  EXPECT_EQ(statusText(own, Language::kEnglish),
            "list file is its own page: '?]0;x.htm': its page would replace it; give the list "
            "file another extension");
  EXPECT_EQ(statusText(own, Language::kKorean),
            "목록 파일이 곧 그 페이지입니다: '?]0;x.htm': 페이지가 목록 파일을 덮어쓰게 됩니다. "
            "목록 파일의 확장자를 바꾸십시오");
  EXPECT_EQ(statusText(fault(Text::kCannotFind, "", Message{}), Language::kKorean),
            "찾을 수 없습니다: ''");
}

}  // namespace
}  // namespace tovrel
