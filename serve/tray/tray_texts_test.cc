#include "serve/tray/tray_texts.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(TrayTextsTest, TheTipSaysWhereAndHowMany) {
  ServeState state;
  EXPECT_EQ(trayTip(state, Language::kEnglish), "tovrel-serve is starting");
  state.origin = "http://localhost:8213";
  EXPECT_EQ(trayTip(state, Language::kEnglish),
            "tovrel-serve: http://localhost:8213/\n0 live pages");
  state.livePages.push_back({"가족.htm", "http://localhost:8213/live/x/a.htm"});
  EXPECT_EQ(trayTip(state, Language::kEnglish),
            "tovrel-serve: http://localhost:8213/\n1 live page");
  EXPECT_EQ(trayTip(state, Language::kKorean),
            "tovrel-serve: http://localhost:8213/\n실시간 페이지 1개");
}

TEST(TrayTextsTest, ALongTipIsCutAtACharacter) {
  ServeState state;
  state.origin = "http://" + std::string(200, 'a');
  EXPECT_EQ(trayTip(state, Language::kEnglish).size(), 127u);
  // Hangul is one unit of UTF-16 in three bytes: 127 units end after the fourth character.
  state.origin = "http://" + std::string(100, 'a');
  for (int i = 0; i < 40; ++i) state.livePages.push_back({});
  EXPECT_EQ(trayTip(state, Language::kKorean),
            "tovrel-serve: http://" + std::string(100, 'a') + "/\n실시간 ");
}

// The catalogue has every text in every language; a text the tray shows that is still the
// English one in Korean was left untranslated.
TEST(TrayTextsTest, WhatTheTraySaysIsTranslated) {
  for (const Text text :
       {Text::kTrayOpenPages, Text::kTrayLivePages, Text::kTrayEveryLivePage,
        Text::kTrayNoLivePages, Text::kTrayOpenLog, Text::kTrayStop, Text::kTrayStarting,
        Text::kTrayTipOneLivePage, Text::kTrayTip, Text::kTrayServeStopped,
        Text::kCannotMakeExamplesFolder, Text::kCannotShowNotificationIcon, Text::kExplorerMakePage,
        Text::kExplorerListFileType}) {
    SCOPED_TRACE(std::string(nameOf(text)));
    EXPECT_NE(wordsOf(text, Language::kKorean), wordsOf(text, Language::kEnglish));
  }
}

TEST(TrayTextsTest, TheStopSaysTheLastLinesAndTheLog) {
  EXPECT_EQ(stoppedText({"tovrel-serve: cannot listen on 127.0.0.1:8213: address in use", "x"},
                        "C:\\log.txt", Language::kEnglish),
            "tovrel-serve stopped.\n\ntovrel-serve: cannot listen on 127.0.0.1:8213: address in "
            "use\nx\n\nThe log: C:\\log.txt");
  EXPECT_EQ(stoppedText({}, "C:\\기록.txt", Language::kKorean),
            "tovrel-serve가 멈췄습니다.\n\n\n기록: C:\\기록.txt");
}

}  // namespace
}  // namespace tovrel
