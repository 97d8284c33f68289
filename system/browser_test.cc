#include "system/browser.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The forwarding files go to a runtime folder of the test's own, and "xdg-open" is the one
// the test puts first in the PATH.
class BrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(runtime_);
    fs::create_directories(bin_);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    const char* path = getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
  }

  void opener(const std::string& script) {
    writeFile(bin_ / "xdg-open", "#!/bin/sh\n" + script + "\n");
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
  }

  // The forwarding folders in the runtime folder.
  size_t forwarders() const {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(runtime_)) {
      count += entry.path().filename().string().starts_with("tovrel-serve-");
    }
    return count;
  }

  TempFolder folder_;
  fs::path runtime_ = folder_ / "runtime", bin_ = folder_ / "bin";
  std::string oldPath_;
};

// xdg-open that finds no browser ends with status 3: the page that would have sent it on goes
// at once, and the program is told.
TEST_F(BrowserTest, APageNoBrowserOpenedIsRemoved) {
  opener("exit 3");
  std::atomic<int> told = 0;
  const BrowserOpened opened =
      openInBrowser("http://127.0.0.1:1/live/secret/a.htm", [&] { ++told; });
  ASSERT_TRUE(opened.started);
  for (auto until = std::chrono::steady_clock::now() + 30s;
       (told == 0 || forwarders() > 0) && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(forwarders(), 0u);
}

// A run killed before it could remove its page leaves it behind; the next run removes it, but
// neither the page of a run still going (which holds its folder locked) nor a folder of
// another name or a link.
TEST_F(BrowserTest, StalePagesOfEarlierRunsAreRemoved) {
  const auto make = [&](const std::string& name) {
    fs::create_directory(runtime_ / name);
    writeFile(runtime_ / name / "open-live-page.htm", "<meta http-equiv='refresh'>");
    return runtime_ / name;
  };
  make("tovrel-serve-Killed");
  const fs::path running = make("tovrel-serve-Runnin");
  const int lock = open(running.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  make("tovrel-serve-other-name");
  const fs::path elsewhere = make("elsewhere");
  fs::create_directory_symlink(elsewhere, runtime_ / "tovrel-serve-Linked");

  removeStaleForwarders();
  EXPECT_FALSE(fs::exists(runtime_ / "tovrel-serve-Killed"));
  EXPECT_TRUE(fs::exists(running / "open-live-page.htm"));
  EXPECT_TRUE(fs::exists(runtime_ / "tovrel-serve-other-name" / "open-live-page.htm"));
  EXPECT_TRUE(fs::exists(elsewhere / "open-live-page.htm"));
  close(lock);

  // This run's own page stays while it runs, though no other descriptor locks it.
  opener("exit 0");
  const BrowserOpened opened = openInBrowser("http://127.0.0.1:1/live/secret/a.htm");
  ASSERT_TRUE(opened.started);
  removeStaleForwarders();
  EXPECT_TRUE(fs::exists(opened.forwarder));
  removeForwarder(opened.forwarder);
}

}  // namespace
}  // namespace tovrel
