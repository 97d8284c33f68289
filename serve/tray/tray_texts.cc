#include "serve/tray/tray_texts.h"

namespace tovrel {
namespace {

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

std::string trayTip(const ServeState& state, Language language) {
  if (state.origin.empty()) return worded(Text::kTrayStarting, language);
  const size_t count = state.livePages.size();
  const Message tip = count == 1 ? Message{Text::kTrayTipOneLivePage, {state.origin}}
                                 : Message{Text::kTrayTip, {state.origin, std::to_string(count)}};
  return cut(worded(tip, language), 127);
}

std::string stoppedText(const std::vector<std::string>& lastLines, std::string_view log,
                        Language language) {
  std::string lines;
  for (const std::string& line : lastLines) lines += line + "\n";
  return worded(Message{Text::kTrayServeStopped, {lines, std::string(log)}}, language);
}

}  // namespace tovrel
