// The converter's entry point: each argument is a list file, whose page goes beside it.

#include <string>
#include <vector>

#include "driver/display_network.h"
#include "driver/page_path.h"
#include "driver/page_template.h"
#include "system/arguments.h"
#include "system/console.h"
#include "system/language.h"
#include "system/long_names.h"
#include "system/status.h"

// Set by the build: 1 or 2, and the asset server's address.
#ifndef TOVREL_EDITION
#error "TOVREL_EDITION must be defined"
#endif
#ifndef TOVREL_ASSET_BASE
#error "TOVREL_ASSET_BASE must be defined"
#endif

namespace {

constexpr const char* kProgram = TOVREL_EDITION == 1 ? "tovrel1" : "tovrel2";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = tovrel::programArguments(argc, argv);
  // A program started from Explorer has a console window of its own, which closes as soon as
  // it ends: what it would print there is shown in a message box as well.
  const bool ownWindow = tovrel::ownsConsole();
  if (arguments.size() < 2) {
    if (ownWindow) {
      tovrel::showMessageBox(kProgram, tovrel::say({tovrel::Text::kConverterUsage, {kProgram}}));
    }
    return 0;
  }

  const tovrel::PageSettings settings{static_cast<tovrel::Edition>(TOVREL_EDITION),
                                      TOVREL_ASSET_BASE};
  // Files dragged onto the program come as several arguments: each is converted by the same
  // rules as one alone, and a fault with one stops none of the others.
  std::string faults;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& listPath = arguments[i];
    // The page is named after what the user sees of the list file, even where Explorer or a
    // script hands over its short name; the page itself shows the path as given.
    const tovrel::Status status = tovrel::displayNetwork(
        listPath, tovrel::pagePathFor(tovrel::withLongFileName(listPath)), settings);
    if (status.ok()) continue;
    const std::string line = tovrel::statusLine(kProgram, status);
    tovrel::printLine(stderr, line);
    faults += line + "\n";
  }
  if (!faults.empty() && ownWindow) tovrel::showMessageBox(kProgram, faults);
  return faults.empty() ? 0 : 1;
}
