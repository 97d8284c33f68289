/*
 * Compares the tip word for word as a ServeState goes from empty to an origin and then to live
 * pages, and checks the menu texts and the fault message more loosely, for presence and for the
 * parts they must carry. The cut of a long tip is checked with ASCII, then with Hangul.
 */
#include "serve/tray/tray_texts.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(TrayTextsTest, TheTipSaysWhereAndHowMany) {
  ServeState state;
  // With no origin yet, the tip is the starting text alone.
  EXPECT_EQ(trayTip(state, Language::kEnglish), "tovrel-serve is starting");
  state.origin = "http://localhost:8213";
  EXPECT_EQ(trayTip(state, Language::kEnglish),
            "tovrel-serve: http://localhost:8213/\n0 live pages");
  state.livePages.push_back({"가족.htm", "http://localhost:8213/live/x/a.htm"});
  // One page takes the English singular, where zero took the plural.
  EXPECT_EQ(trayTip(state, Language::kEnglish),
            "tovrel-serve: http://localhost:8213/\n1 live page");
  EXPECT_EQ(trayTip(state, Language::kKorean),
            "tovrel-serve: http://localhost:8213/\n실시간 페이지 1개");
}

TEST(TrayTextsTest, ALongTipIsCutAtACharacter) {
  ServeState state;
  state.origin = "http://" + std::string(200, 'a');
  // All ASCII, so bytes and UTF-16 units count the same here.
  EXPECT_EQ(trayTip(state, Language::kEnglish).size(), 127u);
  // Hangul is one unit of UTF-16 in three bytes: 127 units end after the fourth character.
  state.origin = "http://" + std::string(100, 'a');
  for (int i = 0; i < 40; ++i) state.livePages.push_back({});
  EXPECT_EQ(trayTip(state, Language::kKorean),
            "tovrel-serve: http://" + std::string(100, 'a') + "/\n실시간 ");
}

TEST(TrayTextsTest, EveryTextIsThereInBothLanguages) {
  for (const TrayText text :
       {TrayText::kOpenPages, TrayText::kLivePages, TrayText::kEveryLivePage,
        TrayText::kNoLivePages, TrayText::kOpenLog, TrayText::kStop, TrayText::kStarting}) {
    EXPECT_FALSE(trayText(text, Language::kEnglish).empty());
    // Equal texts would mean an English one left untranslated.
    EXPECT_NE(trayText(text, Language::kKorean), trayText(text, Language::kEnglish));
  }
  const std::string stopped =
      stoppedText({"tovrel-serve: cannot listen on 127.0.0.1:8213: address in use"}, "C:\\log.txt",
                  Language::kEnglish);
  EXPECT_NE(stopped.find("address in use"), std::string::npos);
  EXPECT_NE(stopped.find("C:\\log.txt"), std::string::npos);
}

}  // namespace
}  // namespace tovrel
