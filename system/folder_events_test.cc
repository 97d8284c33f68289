/*
 * Checks on a real temporary folder that a write, a rename, a removal and a wake from another
 * thread each end a wait, and that a quiet folder lets it time out.
 */
#include "system/folder_events.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FolderEventsTest, ASaveInTheFolderOrAWakeEndsTheWait) {
  const fs::path dir =
      fs::temp_directory_path() /
      ("tovrel-events-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir);
  const FolderWatch events = watchFolders({dir});
  EXPECT_FALSE(waitForFolders(*events, 10ms));

  // The order matters: the rename replaces the a.lst of the first case, and the removal needs it
  // to be there.
  const struct {
    const char* name;
    void (*change)(const fs::path& dir);
  } kChanges[] = {
      {"a file written", [](const fs::path& dir) { std::ofstream(dir / "a.lst") << "#NODE\n"; }},
      {"a file renamed into place",
       [](const fs::path& dir) {
         std::ofstream(dir / "b.tmp") << "#NODE\n";
         fs::rename(dir / "b.tmp", dir / "a.lst");
       }},
      {"a file removed", [](const fs::path& dir) { fs::remove(dir / "a.lst"); }},
  };
  for (const auto& change : kChanges) {
    change.change(dir);
    EXPECT_TRUE(waitForFolders(*events, 30000ms)) << change.name;
    // Goes on until 100 ms pass quietly; a leftover notice would let the next case pass without
    // its own change.
    while (waitForFolders(*events, 100ms)) {
      // The rest of the same change's notices.
    }
  }
  // The wake may come before the wait begins, and must then still end it.
  std::thread waker([&] { wakeFolderWait(*events); });
  EXPECT_TRUE(waitForFolders(*events, 30000ms));
  waker.join();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tovrel
