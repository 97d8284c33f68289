#include "tray/tray_texts.h"

namespace tovrel {
namespace {

struct Pair {
  std::string_view english, korean;
};

Pair pairOf(TrayText text) {
  switch (text) {
    case TrayText::kOpenPages:
      return {"Open the list of pages", "페이지 목록 열기"};
    case TrayText::kLivePages:
      return {"Live pages", "실시간 페이지"};
    case TrayText::kEveryLivePage:
      return {"Every live page", "모든 실시간 페이지"};
    case TrayText::kNoLivePages:
      return {"(none)", "(없음)"};
    case TrayText::kOpenLog:
      return {"Open the log", "기록 열기"};
    case TrayText::kStop:
      return {"Stop tovrel-serve", "tovrel-serve 끝내기"};
    case TrayText::kStarting:
      return {"tovrel-serve is starting", "tovrel-serve를 시작하는 중"};
  }
  return {};
}

// Cut to `limit` UTF-16 units at the end of a character, as Windows counts the tip.
std::string cut(std::string text, size_t limit) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += length == 4 ? 2 : 1;
    if (units > limit) return text.substr(0, i);
    i += length;
  }
  return text;
}

}  // namespace

std::string trayText(TrayText text, Language language) {
  const Pair pair = pairOf(text);
  return std::string(language == Language::kKorean ? pair.korean : pair.english);
}

std::string trayTip(const ServeState& state, Language language) {
  if (state.origin.empty()) return trayText(TrayText::kStarting, language);
  const std::string count = std::to_string(state.livePages.size());
  const std::string pages =
      language == Language::kKorean
          ? "실시간 페이지 " + count + "개"
          : count + (state.livePages.size() == 1 ? " live page" : " live pages");
  return cut("tovrel-serve: " + state.origin + "/\n" + pages, 127);
}

std::string stoppedText(const std::vector<std::string>& lastLines, std::string_view log,
                        Language language) {
  std::string text = language == Language::kKorean ? "tovrel-serve가 멈췄습니다.\n\n"
                                                   : "tovrel-serve stopped.\n\n";
  for (const std::string& line : lastLines) text += line + "\n";
  text += language == Language::kKorean ? "\n기록: " : "\nThe log: ";
  text += log;
  return text;
}

}  // namespace tovrel
