#include "serve/live/watch/list_file_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovrel {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when told: the steady time and the wall time of the stamps.
struct MadeClock {
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  std::int64_t wall = 1'700'000'000 * kStampTicksPerSecond;

  void advance(std::chrono::milliseconds time) {
    now += time;
    wall += time.count() * (kStampTicksPerSecond / 1000);
  }
  LookTime look() const { return {now, wall}; }
};

// A list file on a made file system whose times of change have steps of `step` (two seconds
// on FAT), so that two saves within one step may leave the stamp as it was. A text that starts
// with "faulty" brings findings; an empty one is empty.
struct MadeFile {
  const MadeClock& clock;
  std::int64_t step = 1;
  bool present = true;
  std::string content{};
  std::uint64_t identity = 1;
  std::int64_t modified = 0, changed = 0;
  int hashes = 0, readings = 0;
  std::string read_{};  // what the last reading found

  void write(const std::string& text) {
    present = true;
    content = text;
    modified = changed = clock.wall / step * step;
  }
  void replace(const std::string& text) {  // a new file renamed over the old one
    ++identity;
    write(text);
  }
  void remove() { present = false; }

  ChangeStamp stamp() const {
    if (!present) return {};
    return {true, content.size(), modified, changed, 1, identity};
  }
  std::optional<std::uint64_t> hash() {
    ++hashes;
    if (!present) return std::nullopt;
    return std::hash<std::string>{}(content);
  }
  Reading read() {
    ++readings;
    read_ = present ? content : "(missing)";
    if (!present) return {};
    return {std::hash<std::string>{}(content), !content.empty() && !content.starts_with("faulty")};
  }
};

// A watched file and what was published of it, looked at every 50 ms as the live pages do
// while a change is on its way.
struct Watching {
  MadeClock clock;
  MadeFile file{clock};
  WatchTiming timing;
  ListFileWatch watch{timing};
  std::vector<std::string> published;

  explicit Watching(std::string text, std::int64_t step = 1) {
    file.step = step;
    file.write(text);
    EXPECT_EQ(watch.begin(file.stamp(), clock.look()), WatchStep::kRead);
    EXPECT_EQ(watch.wasRead(file.read()), WatchStep::kPublish);
    published.push_back(file.read_);
  }

  // Looks for `time`; the first look is at once.
  void lookFor(std::chrono::milliseconds time) {
    for (std::chrono::milliseconds spent{0}; spent < time; spent += 50ms) {
      if (lookAt(watch, file, clock.look())) published.push_back(file.read_);
      clock.advance(50ms);
    }
  }
};

TEST(ListFileWatchTest, ASaveIsReadOnceTheFileIsLeftAlone) {
  Watching w("first");
  // Saved every 100 ms for a second: never left alone for the 150 ms, never read.
  for (int n = 0; n < 10; ++n) {
    w.file.write("save " + std::to_string(n));
    w.lookFor(100ms);
  }
  EXPECT_EQ(w.file.readings, 1);
  EXPECT_EQ(w.published, std::vector<std::string>{"first"});
  w.lookFor(50ms);  // 100 ms after the last save
  EXPECT_EQ(w.file.readings, 1) << "read before it was left alone for 150 ms";
  w.lookFor(50ms);
  EXPECT_EQ(w.published, (std::vector<std::string>{"first", "save 9"}));
  // Nothing more until the next save.
  w.lookFor(5s);
  EXPECT_EQ(w.file.readings, 2);
  EXPECT_FALSE(w.watch.busy());
}

// Saves that keep the stamp: the content is hashed at each look while the stamp is within
// the file system's step of its time of change, and no longer after it.
TEST(ListFileWatchTest, ASaveTheStampHidesIsFoundByItsContent) {
  const std::int64_t kFat = 2 * kStampTicksPerSecond;
  const struct {
    const char* name;
    std::function<void(MadeFile&)> save;
  } kSaves[] = {
      {"in place, the same size within one step of the times",
       [](MadeFile& file) { file.write("after"); }},
      {"with its times put back",
       [](MadeFile& file) {
         const std::int64_t modified = file.modified, changed = file.changed;
         file.write("after");
         file.modified = modified;
         file.changed = changed;
       }},
  };
  for (const auto& save : kSaves) {
    Watching w("start", kFat);
    w.clock.advance(300ms);
    save.save(w.file);
    ASSERT_EQ(w.file.stamp(), (ChangeStamp{true, 5, w.file.modified, w.file.changed, 1, 1}))
        << save.name;
    w.lookFor(1s);
    EXPECT_EQ(w.published, (std::vector<std::string>{"start", "after"})) << save.name;
    w.lookFor(3s);  // beyond the step after the last reading
    const int hashes = w.file.hashes;
    EXPECT_GT(hashes, 0) << save.name;
    EXPECT_FALSE(w.watch.busy()) << save.name;
    w.lookFor(10s);
    EXPECT_EQ(w.file.hashes, hashes) << save.name << ": hashed while the stamp could be trusted";
  }
}

// A clean graph is not replaced by a save that brings findings, removes the file or leaves
// it empty, until the file has stayed so for the findings' quiet spell.
TEST(ListFileWatchTest, WhatWouldReplaceACleanGraphWaitsForTheQuietSpell) {
  const struct {
    const char* name;
    std::function<void(MadeFile&)> save;
    std::string shown;
  } kSaves[] = {
      {"findings", [](MadeFile& file) { file.write("faulty half"); }, "faulty half"},
      {"an empty file", [](MadeFile& file) { file.write(""); }, ""},
      {"a removal", [](MadeFile& file) { file.remove(); }, "(missing)"},
  };
  for (const auto& save : kSaves) {
    // Mended within the spell: only the mend is shown.
    Watching mended("graph");
    save.save(mended.file);
    mended.lookFor(400ms);
    mended.file.replace("graph, whole");
    mended.lookFor(1s);
    EXPECT_EQ(mended.published, (std::vector<std::string>{"graph", "graph, whole"})) << save.name;

    // Left so: shown once the spell is over, not before.
    Watching left("graph");
    save.save(left.file);
    left.lookFor(600ms);
    EXPECT_EQ(left.published.size(), 1u) << save.name;
    left.lookFor(200ms);
    EXPECT_EQ(left.published, (std::vector<std::string>{"graph", save.shown})) << save.name;

    // What replaces it then is shown at once: there is no clean graph to keep.
    left.file.write("faulty again");
    left.lookFor(200ms);
    EXPECT_EQ(left.published.back(), "faulty again") << save.name;
  }
}

TEST(ListFileWatchTest, BusyWhileAChangeIsOnItsWayOrTheStampIsYoung) {
  Watching w("start", 2 * kStampTicksPerSecond);
  EXPECT_TRUE(w.watch.busy()) << "read within the step of its time of change";
  w.lookFor(3s);
  EXPECT_FALSE(w.watch.busy());
  w.file.write("a longer text");
  w.lookFor(50ms);
  EXPECT_TRUE(w.watch.busy());
  w.lookFor(3s);
  EXPECT_FALSE(w.watch.busy());
  EXPECT_EQ(w.published.back(), "a longer text");
}

}  // namespace
}  // namespace tovrel
