#ifndef TOVREL_SERVE_LIVE_WATCH_LIST_FILE_WATCH_H_
#define TOVREL_SERVE_LIVE_WATCH_LIST_FILE_WATCH_H_

// When a watched list file is to be read again. The watcher is a state machine: it is told
// what each look at the file found (its stamp and the time, and its content's hash when it
// asks for it) and what a reading brought, and it answers what to do next. It reads neither
// the clock nor the disk itself, so that its tests make both.

#include <chrono>
#include <cstdint>
#include <optional>

#include "system/change_stamp.h"

namespace tovrel {

struct WatchTiming {
  std::chrono::milliseconds quiet{150};  // a changed file is read once unchanged this long
  // A save that would replace a clean graph (findings, a notice, an empty file) is shown once
  // the file has stayed unchanged this much longer: an editor's first half of a save, or the
  // empty file it writes into, is not shown.
  std::chrono::milliseconds findingsQuiet{500};
};

// The time of a look: the steady clock, for spells of quiet, and the wall clock in the ticks
// of ChangeStamp (stampClockNow), to tell how far a stamp can be trusted.
struct LookTime {
  std::chrono::steady_clock::time_point now;
  std::int64_t wall = 0;
};

enum class WatchStep {
  kWait,     // nothing to do before the next look
  kCompare,  // the stamp may hide a save: hash the content, and tell compared()
  kRead,     // read the list file and make its page, and tell wasRead() what it brought
  kPublish,  // show what was read
};

// What a reading of the list file brought, as the watcher weighs it.
struct Reading {
  std::optional<std::uint64_t> hash;  // of the text read; none when it could not be read
  bool clean = false;                 // a graph of the list file, not empty, without findings
};

class ListFileWatch {
 public:
  explicit ListFileWatch(WatchTiming timing);

  // The first look, which is always read, and published whatever it brings.
  WatchStep begin(const ChangeStamp& stamp, LookTime time);

  // A look at the file.
  WatchStep look(const ChangeStamp& stamp, LookTime time);

  // After kCompare: the hash of the content now, none when it cannot be read.
  WatchStep compared(std::optional<std::uint64_t> hash, LookTime time);

  // After kRead: kPublish, or kWait when the reading waits for the end of the findings' quiet
  // spell (then it is read again).
  WatchStep wasRead(const Reading& reading);

  // True while there is more to do soon: a change to be read, or a stamp too recent to trust.
  bool busy() const;

 private:
  void changed(const ChangeStamp& stamp, LookTime time);

  WatchTiming timing_;
  ChangeStamp seen_;                              // at the last look
  std::chrono::steady_clock::time_point seenAt_;  // when it last changed, as far as seen
  bool pending_ = false;                          // changed since it was last read and shown
  bool held_ = false;     // read, and waiting for the end of the findings' quiet spell
  bool mayHold_ = false;  // the reading asked for may wait for it
  bool clean_ = false;    // what is shown is clean (Reading::clean)
  // The text last read: its hash, its stamp and the wall time before reading it. While a save
  // could keep that stamp, the content is hashed again at each look and compared.
  std::optional<std::uint64_t> readHash_;
  ChangeStamp readStamp_;
  std::int64_t readAt_ = 0;
};

// One look at `file`, which gives its stamp(), hash() and read() as the live pages' list files
// do: true when what read() brought is to be published.
template <typename File>
bool lookAt(ListFileWatch& watch, File& file, LookTime time) {
  WatchStep step = watch.look(file.stamp(), time);
  if (step == WatchStep::kCompare) step = watch.compared(file.hash(), time);
  if (step == WatchStep::kRead) step = watch.wasRead(file.read());
  return step == WatchStep::kPublish;
}

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_WATCH_LIST_FILE_WATCH_H_
