#ifndef TOVREL_SYSTEM_FOLDER_EVENTS_H_
#define TOVREL_SYSTEM_FOLDER_EVENTS_H_

// The system's notice of changes in folders (inotify, change notifications on Windows), so that
// a watcher that looks at files now and then can look at once when one is saved, renamed or
// removed, and seldom otherwise. Where the system tells nothing (network drives, the Windows
// folders of WSL) a wait only times out: the watcher's looking is the fallback.

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace tovrel {

struct FolderEvents;
struct FolderEventsCloser {
  void operator()(FolderEvents* events) const;
};
using FolderWatch = std::unique_ptr<FolderEvents, FolderEventsCloser>;

// Watches the folders, not their subfolders; a folder that cannot be watched is left out.
FolderWatch watchFolders(const std::vector<std::filesystem::path>& folders);

// Waits until something changes in one of the folders, wakeFolderWait is called, or `timeout`
// has passed; false at the timeout.
bool waitForFolders(FolderEvents& events, std::chrono::milliseconds timeout);

// Makes the current or next wait return at once; from any thread.
void wakeFolderWait(FolderEvents& events);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_FOLDER_EVENTS_H_
