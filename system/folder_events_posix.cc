/*
 * Joins inotify notices and a pipe in one poll, so that a change in a folder and a call from
 * another thread end the same wait. watchFolders opens both, waitForFolders polls them and empties
 * what was ready, wakeFolderWait writes to the pipe, and the closer closes what was opened. A
 * descriptor of -1 is one the system did not give.
 */
#include "system/folder_events.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tovrel {

struct FolderEvents {
  int notices = -1;  // inotify, or -1 where there is none
  int wake[2] = {-1, -1};
};

namespace {

// Ends only because the descriptors are non-blocking: with nothing left, read fails instead of
// waiting.
void drain(int fd) {
  char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

void FolderEventsCloser::operator()(FolderEvents* events) const {
  for (int fd : {events->notices, events->wake[0], events->wake[1]}) {
    if (fd >= 0) close(fd);
  }
  delete events;
}

FolderWatch watchFolders(const std::vector<std::filesystem::path>& folders) {
  FolderWatch events(new FolderEvents);
  if (pipe2(events->wake, O_CLOEXEC | O_NONBLOCK) != 0) events->wake[0] = events->wake[1] = -1;
  events->notices = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  for (const std::filesystem::path& folder : folders) {
    if (events->notices < 0) break;
    // A save in place ends with IN_CLOSE_WRITE, a save renamed into place with IN_MOVED_TO.
    inotify_add_watch(events->notices, folder.c_str(),
                      IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                          IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
  }
  return events;
}

bool waitForFolders(FolderEvents& events, std::chrono::milliseconds timeout) {
  // poll passes over a negative descriptor, so a missing one just never ends the wait.
  pollfd fds[] = {{events.notices, POLLIN, 0}, {events.wake[0], POLLIN, 0}};
  const int ready = poll(fds, 2, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  // What is left unread would end the next wait at once.
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0 && (fd.revents & POLLIN)) drain(fd.fd);
  }
  return true;
}

void wakeFolderWait(FolderEvents& events) {
  const char byte = 1;
  if (events.wake[1] >= 0 && write(events.wake[1], &byte, 1) < 0) {
    // Full: a wake is on its way already.
  }
}

}  // namespace tovrel
