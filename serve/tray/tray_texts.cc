/*
 * Words the tray's menu, tip and fault message in the user's language. The tip is built from what
 * readServeLine has gathered and cut to length, while the fault message is left whole.
 */
#include "serve/tray/tray_texts.h"

#include <iterator>

namespace tovrel {
namespace {

// Indexed by TrayText, so the entries must keep the order of its enumerators; the assertion below
// checks only their number.
constexpr Text kTexts[] = {
    Text::kTrayOpenPages, Text::kTrayLivePages, Text::kTrayEveryLivePage, Text::kTrayNoLivePages,
    Text::kTrayOpenLog,   Text::kTrayStop,      Text::kTrayStarting,
};
static_assert(std::size(kTexts) == static_cast<size_t>(TrayText::kStarting) + 1);

// Cut to `limit` UTF-16 units at the end of a character, as Windows counts the tip.
std::string cut(std::string text, size_t limit) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character of four bytes is a surrogate pair in UTF-16. With 126 units used and a limit of
    // 127, it would make 128, so the cut falls before it.
    units += length == 4 ? 2 : 1;
    if (units > limit) return text.substr(0, i);
    i += length;
  }
  return text;
}

}  // namespace

std::string trayText(TrayText text, Language language) {
  return worded(kTexts[static_cast<size_t>(text)], language);
}

std::string trayTip(const ServeState& state, Language language) {
  if (state.origin.empty()) return trayText(TrayText::kStarting, language);
  const size_t count = state.livePages.size();
  const std::string pages =
      worded(count == 1 ? Message{Text::kTrayOneLivePage}
                        : Message{Text::kTrayLivePageCount, {std::to_string(count)}},
             language);
  // The address comes first, so that a cut takes the page count before it.
  return cut("tovrel-serve: " + state.origin + "/\n" + pages, 127);
}

std::string stoppedText(const std::vector<std::string>& lastLines, std::string_view log,
                        Language language) {
  std::string text = worded(Text::kTrayStopped, language) + "\n\n";
  for (const std::string& line : lastLines) text += line + "\n";
  return text + "\n" + worded({Text::kTrayLog, {std::string(log)}}, language);
}

}  // namespace tovrel
