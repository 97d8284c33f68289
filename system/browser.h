#ifndef TOVREL_SYSTEM_BROWSER_H_
#define TOVREL_SYSTEM_BROWSER_H_

#include <filesystem>
#include <functional>
#include <string>

namespace tovrel {

struct BrowserOpened {
  bool started = false;
  std::filesystem::path forwarder;  // to remove with removeForwarder; empty when none
};

// Opens `url`, which may hold a secret, in the user's default browser without waiting for
// it. On POSIX systems, where every user can read every command line, the browser is given
// a file that only this user can read and that sends it on to `url`. On Windows, where other
// users cannot read a process's command line, the address goes to the browser itself.
//
// The browser gets nothing of this program's: no descriptor but its standard input, output
// and error, which lead nowhere, no signal ignored or blocked, and on POSIX systems a session
// of its own, so that a Ctrl-C meant for this program does not end it.
//
// When the program that opens the browser (xdg-open) ends in failure, having found no
// browser, the forwarding file is removed and `notStarted` is called, from a thread of its
// own.
BrowserOpened openInBrowser(const std::string& url, std::function<void()> notStarted = {});

// Opens `file` with the program the user has for its kind (a log in Notepad), without
// waiting for it; false when none could be started.
bool openDocument(const std::filesystem::path& file);

// Removes the file that openInBrowser left for the browser, and its folder.
void removeForwarder(const std::filesystem::path& forwarder);

// Removes the forwarding files of this user that earlier runs, killed before they could
// remove them, left behind; those of programs still running stay.
void removeStaleForwarders();

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_BROWSER_H_
