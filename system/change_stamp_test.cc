/*
 * Tries change stamps on real files in a temporary folder. One test saves a file so that its size
 * and time stay as they were, and expects the stamp to differ all the same; the others cover a
 * missing file, an untouched one and the two-second window of mayChangeUnseen.
 */
#include "system/change_stamp.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class ChangeStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tovrel-stamp-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
    file_ = dir_ / "family.lst";
    writeText(file_, "#NODE\na A b\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, file_;
};

TEST_F(ChangeStampTest, SavesThatKeepSizeAndTimeStillChangeTheStamp) {
  const struct {
    const char* name;
    void (*save)(const fs::path& dir, const fs::path& file, fs::file_time_type time);
  } kSaves[] = {
      {"same size, time put back",
       [](const fs::path&, const fs::path& file, fs::file_time_type time) {
         // As long as the text SetUp wrote, 12 bytes, so the size gives nothing away.
         writeText(file, "#NODE\na A c\n");
         fs::last_write_time(file, time);
       }},
      {"renamed into place, time put back",
       [](const fs::path& dir, const fs::path& file, fs::file_time_type time) {
         writeText(dir / "new.tmp", "#NODE\na A c\n");
         fs::last_write_time(dir / "new.tmp", time);
         // Both files exist until the rename, so they cannot share an inode or file index: the
         // stamp differs by identity as well as by time of change.
         fs::rename(dir / "new.tmp", file);
       }},
  };
  for (const auto& save : kSaves) {
    // A whole second, which every file system and library keeps exactly.
    const fs::file_time_type time =
        std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file_) - 1h);
    fs::last_write_time(file_, time);
    // Taken anew for each case, since the second one starts from the file that the first left.
    const ChangeStamp before = changeStampOf(file_);
    ASSERT_TRUE(before.present);
    // Status-change times may be as coarse as the system's tick.
    std::this_thread::sleep_for(50ms);
    save.save(dir_, file_, time);
    const ChangeStamp after = changeStampOf(file_);
    EXPECT_EQ(after.size, before.size) << save.name;
    EXPECT_EQ(after.modified, before.modified) << save.name;
    // With size and modified equal, only changed, volume or identity can make the difference.
    EXPECT_NE(after, before) << save.name;
  }
}

TEST_F(ChangeStampTest, NothingThereIsNotPresentAndAnUnchangedFileKeepsItsStamp) {
  EXPECT_EQ(changeStampOf(file_), changeStampOf(file_));
  EXPECT_FALSE(changeStampOf(dir_ / "missing.lst").present);
  EXPECT_EQ(changeStampOf(dir_ / "missing.lst"), ChangeStamp{});
}

TEST_F(ChangeStampTest, AFileReadWithinTwoSecondsOfItsChangeMayChangeUnseen) {
  const ChangeStamp stamp = changeStampOf(file_);
  const std::int64_t last = std::max(stamp.modified, stamp.changed);
  EXPECT_TRUE(mayChangeUnseen(stamp, stampClockNow()));
  EXPECT_TRUE(mayChangeUnseen(stamp, last + kStampTicksPerSecond));
  // The window is open at its end: a reading exactly two seconds after the last change already
  // counts as settled.
  EXPECT_FALSE(mayChangeUnseen(stamp, last + 2 * kStampTicksPerSecond));
  EXPECT_FALSE(mayChangeUnseen(ChangeStamp{}, last));
}

}  // namespace
}  // namespace tovrel
