#ifndef TOVREL_SERVE_TRAY_TRAY_TEXTS_H_
#define TOVREL_SERVE_TRAY_TRAY_TEXTS_H_

// What the notification icon says that is more than a text of the catalogue.

#include <string>
#include <string_view>
#include <vector>

#include "serve/tray/serve_output.h"
#include "system/catalogue.h"

namespace tovrel {

// The tip: where it serves, and how many live pages. At most 127 characters, as the
// notification area shows: a long address is cut.
std::string trayTip(const ServeState& state, Language language);

// The message of a fault that stopped tovrel-serve: its last lines, and where the log is.
std::string stoppedText(const std::vector<std::string>& lastLines, std::string_view log,
                        Language language);

}  // namespace tovrel

#endif  // TOVREL_SERVE_TRAY_TRAY_TEXTS_H_
