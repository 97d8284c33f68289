#ifndef TOVREL_SERVE_TRAY_TRAY_TEXTS_H_
#define TOVREL_SERVE_TRAY_TRAY_TEXTS_H_

// What the notification icon says, in English or in Korean by the user's language: texts of
// the catalogues (system/catalogue_*.inc).

#include <string>
#include <string_view>
#include <vector>

#include "serve/tray/serve_output.h"
#include "system/catalogue.h"

namespace tovrel {

// In the order of kTexts in tray_texts.cc.
enum class TrayText {
  kOpenPages,      // the menu's first, default item
  kLivePages,      // the submenu of the live pages
  kEveryLivePage,  // the live pages' own list, in that submenu
  kNoLivePages,
  kOpenLog,
  kStop,
  kStarting,  // the tip before tovrel-serve serves
};

std::string trayText(TrayText text, Language language);

// The tip: where it serves, and how many live pages. At most 127 characters, as the
// notification area shows: a long address is cut.
std::string trayTip(const ServeState& state, Language language);

// The message of a fault that stopped tovrel-serve: its last lines, and where the log is.
std::string stoppedText(const std::vector<std::string>& lastLines, std::string_view log,
                        Language language);

}  // namespace tovrel

#endif  // TOVREL_SERVE_TRAY_TRAY_TEXTS_H_
