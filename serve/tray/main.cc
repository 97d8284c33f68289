// tovrel-tray: runs tovrel-serve for a user who has no console, with an icon in the
// notification area instead of a window: at logon, from the Start menu, and for the list
// files opened in Explorer.
//
//   tovrel-tray [--pages] [LIST FILE | FOLDER...]
//   tovrel-tray --stop | --uninstall
//
// --stop and --uninstall are for the installer: they stop the tovrel-serve and tovrel-tray of
// this install; --uninstall also removes their log.

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "serve/tray/log_file.h"
#include "serve/tray/serve_output.h"
#include "serve/tray/tray_options.h"
#include "serve/tray/tray_texts.h"
#include "serve/tray/user_folder.h"
#include "system/arguments.h"
#include "system/browser.h"
#include "system/child_process.h"
#include "system/console.h"
#include "system/files.h"
#include "system/language.h"
#include "system/notification_icon.h"
#include "system/process.h"
#include "system/running_programs.h"
#include "system/stop_requests.h"
#include "system/user_secret.h"
#include "system/user_settings.h"

#ifndef TOVREL_ASSET_BASE
#define TOVREL_ASSET_BASE "http://localhost:8213"
#endif

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kOpenPages = 1;
constexpr int kEveryLivePage = 2;
constexpr int kOpenLog = 3;
constexpr int kStop = 4;
constexpr int kFirstLivePage = 100;
constexpr size_t kLinesKept = 6;  // of the output, for the message of a fault

fs::path logFolder() {
  const fs::path data = localDataFolder();
  return data.empty() ? fs::temp_directory_path() / "tovrel" : data / "tovrel";
}

// Stops the tovrel-serve and tovrel-tray of this install, before its installer replaces or
// removes their files. Each tovrel-tray goes when its tovrel-serve has.
int stopInstall(const fs::path& programFolder, bool uninstall) {
  for (const int id : processesRunning(programFolder / "tovrel-serve.exe")) {
    if (!requestStop(id) || !waitForProcessEnd(id, 10s)) endProcess(id);
  }
  for (const int id : processesRunning(programPath())) {
    if (!waitForProcessEnd(id, 10s)) endProcess(id);
  }
  if (uninstall) {
    std::error_code ignored;
    for (const fs::path& log :
         {logFolder() / "tovrel-serve.log", olderLog(logFolder() / "tovrel-serve.log")}) {
      fs::remove(log, ignored);
    }
    forgetUserSecret();                // made by tovrel-serve, in the same folder
    fs::remove(logFolder(), ignored);  // only when nothing else is in it
  }
  return 0;
}

// The user's own folder, made with the examples at the first start, their pages written.
fs::path userFolder(const fs::path& programFolder, LogFile& log) {
  const fs::path documents = documentsFolder();
  if (documents.empty()) return {};
  const fs::path folder = documents / "tovrel";
  std::vector<fs::path> lists;
  if (Status made = makeUserFolder(folder, programFolder / "examples", lists); !made.ok()) {
    log.write(statusLine("tovrel-tray", made));
  }
  if (!lists.empty()) {
    std::vector<std::string> arguments;
    for (const fs::path& list : lists) arguments.push_back(utf8FromPath(list));
    ChildProcess convert;
    if (startChild(programFolder / "tovrel2.exe", arguments, convert).ok()) {
      for (std::string line; readChildLine(*convert, line);) log.write(line);
      waitForChild(*convert, 60s);
    }
  }
  std::error_code error;
  return fs::is_directory(folder, error) ? folder : fs::path();
}

// What the icon's thread and the thread reading tovrel-serve's output share.
struct Tray {
  Language language = Language::kEnglish;
  bool openPagesOnStart = false;
  std::mutex mutex;
  ServeState state;
  std::deque<std::string> lastLines;
  bool stopping = false;
};

NotificationMenuItem item(std::string text, int command, bool enabled = true) {
  NotificationMenuItem made;
  made.text = std::move(text);
  made.command = command;
  made.enabled = enabled;
  return made;
}

std::vector<NotificationMenuItem> menuOf(Tray& tray) {
  std::lock_guard<std::mutex> lock(tray.mutex);
  const Language language = tray.language;
  NotificationMenuItem live = item(trayText(TrayText::kLivePages, language), 0);
  if (!tray.state.everyLivePage.empty()) {
    live.submenu.push_back(item(trayText(TrayText::kEveryLivePage, language), kEveryLivePage));
    live.submenu.push_back({});
  }
  for (size_t i = 0; i < tray.state.livePages.size(); ++i) {
    live.submenu.push_back(
        item(tray.state.livePages[i].name, kFirstLivePage + static_cast<int>(i)));
  }
  if (live.submenu.empty()) {
    live.submenu.push_back(item(trayText(TrayText::kNoLivePages, language), 0, false));
  }
  std::vector<NotificationMenuItem> menu;
  menu.push_back(
      item(trayText(TrayText::kOpenPages, language), kOpenPages, !tray.state.origin.empty()));
  menu.back().isDefault = true;
  menu.push_back(std::move(live));
  menu.push_back(item(trayText(TrayText::kOpenLog, language), kOpenLog));
  menu.push_back({});
  menu.push_back(item(trayText(TrayText::kStop, language), kStop));
  return menu;
}

void choose(Tray& tray, Child& child, const fs::path& log, int command) {
  std::string url;
  {
    std::lock_guard<std::mutex> lock(tray.mutex);
    const ServeState& state = tray.state;
    if (command == kOpenPages && !state.origin.empty()) url = state.origin + "/";
    if (command == kEveryLivePage) url = state.everyLivePage;
    if (command >= kFirstLivePage &&
        static_cast<size_t>(command - kFirstLivePage) < state.livePages.size()) {
      url = state.livePages[static_cast<size_t>(command - kFirstLivePage)].url;
    }
    if (command == kStop) tray.stopping = true;
  }
  if (!url.empty()) openInBrowser(url);
  if (command == kOpenLog) openDocument(log);
  if (command == kStop && !requestStop(childId(child))) killChild(child);
}

// Reads tovrel-serve's output until it ends, into the log and the icon's state; says a fault
// that stopped it, and takes the icon away.
void follow(Tray& tray, Child& child, LogFile& log) {
  for (std::string line; readChildLine(child, line);) {
    log.write(line);
    std::string opening, tip;
    {
      std::lock_guard<std::mutex> lock(tray.mutex);
      tray.lastLines.push_back(line);
      if (tray.lastLines.size() > kLinesKept) tray.lastLines.pop_front();
      const bool hadOrigin = !tray.state.origin.empty();
      if (readServeLine(tray.state, line)) tip = trayTip(tray.state, tray.language);
      if (!hadOrigin && !tray.state.origin.empty() && tray.openPagesOnStart) {
        opening = tray.state.origin + "/";
      }
    }
    if (!tip.empty()) setNotificationTip(tip);
    if (!opening.empty()) openInBrowser(opening);
  }
  const std::optional<int> status = waitForChild(child, 30s);
  bool said = false;
  {
    std::lock_guard<std::mutex> lock(tray.mutex);
    said = tray.stopping || status == 0;
  }
  if (!said) {
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(tray.mutex);
      lines.assign(tray.lastLines.begin(), tray.lastLines.end());
    }
    showMessageBox("tovrel-serve", stoppedText(lines, utf8FromPath(log.path()), tray.language));
  }
  quitNotificationIcon();
}

int runTray(const TrayOptions& options) {
  const fs::path programFolder = programPath().parent_path();
  Tray tray;
  tray.language = systemLanguage();
  tray.openPagesOnStart = options.openPages;
  // One icon for a user: started again with nothing to open, it shows the list of the one
  // that runs.
  const bool anotherRuns = !processesRunning(programPath()).empty();
  if (options.paths.empty() && anotherRuns) {
    openInBrowser(TOVREL_ASSET_BASE "/");
    return 0;
  }
  LogFile log(logFolder() / "tovrel-serve.log");
  // The one that runs serves the user's folder already: this tovrel-serve is for the paths
  // given alone, and this icon goes when it ends.
  const fs::path folder = anotherRuns ? fs::path() : userFolder(programFolder, log);
  ChildProcess child;
  if (Status started =
          startChild(programFolder / "tovrel-serve.exe", serveArguments(options, folder), child);
      !started.ok()) {
    log.write(statusLine("tovrel-tray", started));
    showMessageBox("tovrel-serve", stoppedText({statusLine("tovrel-tray", started)},
                                               utf8FromPath(log.path()), tray.language));
    return 1;
  }
  std::thread reader([&] { follow(tray, *child, log); });
  NotificationIcon icon;
  icon.iconResource = 1;
  icon.tip = trayTip(tray.state, tray.language);
  icon.menu = [&] { return menuOf(tray); };
  icon.chosen = [&](int command) { choose(tray, *child, log.path(), command); };
  icon.ending = [&] {
    requestStop(childId(*child));
    waitForChild(*child, 5s);
  };
  if (Status shown = runNotificationIcon(icon); !shown.ok())
    log.write(statusLine("tovrel-tray", shown));
  // The icon went without tovrel-serve ending (there is no notification area): it runs on
  // until stopped, and its end is waited for.
  reader.join();
  return 0;
}

}  // namespace
}  // namespace tovrel

int main(int argc, char** argv) {
  const tovrel::TrayOptions options =
      tovrel::parseTrayOptions(tovrel::programArguments(argc, argv));
  if (options.stop || options.uninstall) {
    return tovrel::stopInstall(tovrel::programPath().parent_path(), options.uninstall);
  }
  return tovrel::runTray(options);
}
