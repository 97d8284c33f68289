#include "serve/live/watch/list_file_watch.h"

namespace tovrel {

ListFileWatch::ListFileWatch(WatchTiming timing) : timing_(timing) {}

WatchStep ListFileWatch::begin(const ChangeStamp& stamp, LookTime time) {
  changed(stamp, time);
  mayHold_ = false;
  readStamp_ = stamp;
  readAt_ = time.wall;
  return WatchStep::kRead;
}

void ListFileWatch::changed(const ChangeStamp& stamp, LookTime time) {
  seen_ = stamp;
  seenAt_ = time.now;
  pending_ = true;
  held_ = false;
}

WatchStep ListFileWatch::look(const ChangeStamp& stamp, LookTime time) {
  if (!(stamp == seen_)) {
    changed(stamp, time);
    return WatchStep::kWait;
  }
  if (!pending_ && stamp == readStamp_ && mayChangeUnseen(stamp, readAt_)) {
    return WatchStep::kCompare;
  }
  if (!pending_) return WatchStep::kWait;
  const std::chrono::steady_clock::duration quiet = time.now - seenAt_;
  if (quiet < timing_.quiet) return WatchStep::kWait;
  mayHold_ = clean_ && quiet < timing_.quiet + timing_.findingsQuiet;
  if (mayHold_ && held_) return WatchStep::kWait;
  // The stamp is taken before reading and the time too, so that a save while the file is
  // read is seen at the next look.
  readStamp_ = stamp;
  readAt_ = time.wall;
  return WatchStep::kRead;
}

WatchStep ListFileWatch::compared(std::optional<std::uint64_t> hash, LookTime time) {
  if (hash != readHash_) {
    changed(seen_, time);
  } else {
    readAt_ = time.wall;  // the same text, read later: once that is late enough, it is settled
  }
  return WatchStep::kWait;
}

WatchStep ListFileWatch::wasRead(const Reading& reading) {
  readHash_ = reading.hash;
  if (mayHold_ && !reading.clean) {
    held_ = true;
    return WatchStep::kWait;
  }
  pending_ = false;
  clean_ = reading.clean;
  return WatchStep::kPublish;
}

bool ListFileWatch::busy() const { return pending_ || mayChangeUnseen(readStamp_, readAt_); }

}  // namespace tovrel
