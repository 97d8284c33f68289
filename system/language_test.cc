#include "system/language.h"

#include "gtest/gtest.h"

namespace tovrel {
namespace {

TEST(LanguageTest, TagsOfKoreanAreKorean) {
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

}  // namespace
}  // namespace tovrel
