/*
 * Checks languageOfTag and preferredLanguage against tables of tags and headers; neither result
 * depends on the language of the system the test runs on.
 */
#include "system/language.h"

#include "gtest/gtest.h"

namespace tovrel {
namespace {

TEST(LanguageTest, TagsOfKoreanAreKorean) {
  // Upper and lower case count alike, and "-", "_" and "@" may follow the two letters. "k" is too
  // short, while "kor" and "kok_IN" only begin like Korean.
  const struct {
    const char* tag;
    Language language;
  } kCases[] = {
      {"ko", Language::kKorean},
      {"ko-KR", Language::kKorean},
      {"ko_KR.UTF-8", Language::kKorean},
      {"ko_KR.eucKR", Language::kKorean},
      {"KO-kr", Language::kKorean},
      {"ko@cjknarrow", Language::kKorean},
      {"en_US.UTF-8", Language::kEnglish},
      {"C.UTF-8", Language::kEnglish},
      {"C", Language::kEnglish},
      {"POSIX", Language::kEnglish},
      {"", Language::kEnglish},
      {"k", Language::kEnglish},
      {"kok_IN", Language::kEnglish},
      {"kor", Language::kEnglish},
      {"ja_JP", Language::kEnglish},
      {"de-DE", Language::kEnglish},
  };
  for (const auto& c : kCases) EXPECT_EQ(languageOfTag(c.tag), c.language) << c.tag;
}

TEST(LanguageTest, ABrowsersFirstChoiceIsItsLanguage) {
  // A range without q weighs 1, so "en-US" beats the ko of 0.8. In "en;q=0.5, ko;q=0.8" the later
  // range wins by weight, its leading space dropped. ",,;q=" holds only empty ranges and leaves
  // the default.
  const struct {
    const char* header;
    Language language;
  } kCases[] = {
      {"ko-KR,ko;q=0.9,en-US;q=0.8,en;q=0.7", Language::kKorean},
      {"en-US,en;q=0.9,ko;q=0.8", Language::kEnglish},
      {"en;q=0.5, ko;q=0.8", Language::kKorean},
      {"ko;q=0.8, en;q=0.8", Language::kKorean},  // the first of one weight
      {" ko ", Language::kKorean},
      {"ko;q=0", Language::kEnglish},  // not wanted at all
      {"*", Language::kEnglish},
      {"", Language::kEnglish},
      {",,;q=", Language::kEnglish},
      {"de-DE", Language::kEnglish},
  };
  for (const auto& c : kCases) EXPECT_EQ(preferredLanguage(c.header), c.language) << c.header;
}

}  // namespace
}  // namespace tovrel
