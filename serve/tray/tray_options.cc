/*
 * Reads the tray's own options and builds the command line for tovrel-serve from what is left.
 */
#include "serve/tray/tray_options.h"

#include "system/files.h"

namespace tovrel {

TrayOptions parseTrayOptions(const std::vector<std::string>& arguments) {
  TrayOptions options;
  bool optionsEnded = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is dropped; a later one is a path like any other word after it.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument == "--stop") {
      options.stop = true;
    } else if (!optionsEnded && argument == "--uninstall") {
      options.uninstall = true;
    } else if (!optionsEnded && argument == "--pages") {
      options.openPages = true;
    } else {
      options.paths.push_back(argument);
    }
  }
  return options;
}

std::vector<std::string> serveArguments(const TrayOptions& options,
                                        const std::filesystem::path& userFolder) {
  std::vector<std::string> arguments;
  // Must come before the "--" to count as an option. It is given with --pages too, as the tray
  // then opens the page itself once it sees the origin.
  if (options.paths.empty()) arguments.push_back("--no-browser");
  // Paths after "--", so that a file named "--write" is a file.
  arguments.push_back("--");
  arguments.insert(arguments.end(), options.paths.begin(), options.paths.end());
  if (!userFolder.empty()) arguments.push_back(utf8FromPath(userFolder));
  return arguments;
}

}  // namespace tovrel
