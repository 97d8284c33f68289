#ifndef TOVREL_SERVE_TRAY_TRAY_OPTIONS_H_
#define TOVREL_SERVE_TRAY_TRAY_OPTIONS_H_

// The command line of tovrel-tray, the notification icon that runs tovrel-serve for a user
// who has no console: at logon, from the Start menu, for a list file opened in Explorer.
//
//   tovrel-tray [--pages] [LIST FILE | FOLDER...]
//   tovrel-tray --stop | --uninstall

#include <filesystem>
#include <string>
#include <vector>

namespace tovrel {

struct TrayOptions {
  bool stop = false;       // stop the running programs of this install, for its installer
  bool uninstall = false;  // the same, and remove their log
  bool openPages = false;  // open the list of pages once tovrel-serve serves
  std::vector<std::string> paths;
};

// The options of the program's arguments (the program's name first). What is not an option
// is a path for tovrel-serve, which says what it makes of it.
TrayOptions parseTrayOptions(const std::vector<std::string>& arguments);

// The arguments of tovrel-serve for `options`: the paths given, then the user's own folder of
// list files, where there is one. Started with no path (at logon) it opens no browser.
std::vector<std::string> serveArguments(const TrayOptions& options,
                                        const std::filesystem::path& userFolder);

}  // namespace tovrel

#endif  // TOVREL_SERVE_TRAY_TRAY_OPTIONS_H_
