/*
 * Waits on one change notification for each watched folder together with an event for wakes.
 * watchFolders opens them, waitForFolders waits for whichever comes first and arms a notification
 * that fired again, wakeFolderWait sets the event, and the closer closes the handles. A folder for
 * which Windows gives no handle is left out.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "system/folder_events.h"

#include <windows.h>

namespace tovrel {

struct FolderEvents {
  HANDLE wake = nullptr;
  std::vector<HANDLE> notices;  // of FindFirstChangeNotificationW, one a folder
};

void FolderEventsCloser::operator()(FolderEvents* events) const {
  for (HANDLE notice : events->notices) FindCloseChangeNotification(notice);
  if (events->wake != nullptr) CloseHandle(events->wake);
  delete events;
}

FolderWatch watchFolders(const std::vector<std::filesystem::path>& folders) {
  FolderWatch events(new FolderEvents);
  // Auto-reset and unset at first: a wake set before the wait is kept, ends one wait, and is
  // cleared by it.
  events->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  for (const std::filesystem::path& folder : folders) {
    // One wait takes at most MAXIMUM_WAIT_OBJECTS handles, the wake among them; the folders
    // past that are only looked at.
    if (events->notices.size() + 1 >= MAXIMUM_WAIT_OBJECTS) break;
    const HANDLE notice =
        FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                         FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_ATTRIBUTES);
    if (notice != INVALID_HANDLE_VALUE) events->notices.push_back(notice);
  }
  return events;
}

bool waitForFolders(FolderEvents& events, std::chrono::milliseconds timeout) {
  // The wake goes last, so that an index below notices.size() is always a folder's.
  std::vector<HANDLE> handles = events.notices;
  if (events.wake != nullptr) handles.push_back(events.wake);
  // WaitForMultipleObjects fails at once when given no handles, which would make the caller's loop
  // spin; the time is slept out instead.
  if (handles.empty()) {
    Sleep(static_cast<DWORD>(timeout.count()));
    return false;
  }
  const DWORD done = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                            FALSE, static_cast<DWORD>(timeout.count()));
  // A timeout and a failure both lie above the range of the handles: with two folders and the
  // wake, 0 to 2 are signals.
  if (done >= WAIT_OBJECT_0 + handles.size()) return false;
  const size_t which = done - WAIT_OBJECT_0;
  // Asks for the folder's next change. Another folder that changed meanwhile stays signalled and
  // ends the next wait.
  if (which < events.notices.size()) FindNextChangeNotification(events.notices[which]);
  return true;
}

void wakeFolderWait(FolderEvents& events) {
  if (events.wake != nullptr) SetEvent(events.wake);
}

}  // namespace tovrel
