#include "serve/live/live_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/address_sanitizer.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

class LivePagesTest : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    return writeIn(folder_, name, text);
  }

  TempFolder folder_;
  const fs::path& dir_ = folder_.path;
};

TEST_F(LivePagesTest, NamesComeFromTheListFiles) {
  write("b.lst", "");
  write("A.LST", "");
  fs::create_directories(dir_ / "other");
  const std::string again = write("other/b.lst", "");
  const std::vector<std::string> found = {(dir_ / "A.LST").string(), (dir_ / "b.lst").string()};
  LivePages live;
  for (const std::string& list : found) addLivePage(live, list);
  addLivePage(live, again);
  const std::vector<LivePage*> pages = live.pages.now();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0]->name, "A.htm");
  EXPECT_EQ(pages[1]->name, "b.htm");
  EXPECT_EQ(pages[2]->name, "b-2.htm");
  EXPECT_EQ(pages[2]->pagePath, (dir_ / "other/b.htm").string());  // as it was given
}

// A request behind the page is answered at once, one at its version waits for the next, and
// a save that changes nothing in the page makes no version.
TEST(LiveFeedTest, WaitersGetTheNextVersionOnly) {
  using Clock = std::chrono::steady_clock;
  using namespace std::chrono_literals;
  LiveFeed feed;
  const auto pageFor = [](std::uint64_t version) { return "page " + std::to_string(version); };
  EXPECT_EQ(feed.page(), nullptr);
  const LiveFeed::Answers first = feed.publish(true, " graph\n", "body", pageFor);
  EXPECT_EQ(*first.event, "1 graph\nbody");
  EXPECT_EQ(*feed.page(), "page 1");
  Responder responder;
  EXPECT_EQ(*feed.eventAfter(0, Clock::now() + 1h, responder), "1 graph\nbody");
  EXPECT_EQ(feed.eventAfter(1, Clock::now() + 1h, responder), nullptr);
  EXPECT_TRUE(feed.publish(true, " graph\n", "body", pageFor).waiters.empty());
  EXPECT_EQ(feed.version(), 1u);
  const LiveFeed::Answers gone = feed.publish(false, " missing\n", "gone", pageFor);
  EXPECT_EQ(*gone.event, "2 missing\ngone");
  EXPECT_EQ(gone.waiters.size(), 1u);
  EXPECT_TRUE(gone.lostGraph);

  EXPECT_EQ(feed.eventAfter(2, Clock::now() - 1s, responder), nullptr);
  EXPECT_EQ(feed.eventAfter(2, Clock::now() + 1h, responder), nullptr);
  const LiveFeed::Answers due = feed.takeDue(Clock::now(), false);
  EXPECT_EQ(due.waiters.size(), 1u);
  EXPECT_EQ(*due.event, "2 same\n");
  EXPECT_EQ(feed.takeDue(Clock::now(), true).waiters.size(), 1u);
}

// Resident memory is read from /proc, which only Linux has.
#ifdef __linux__
// Resident memory, from /proc, in bytes.
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(LivePagesTest, AThousandSavesLeaveMemoryFlat) {
  if (kUnderAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer holds freed memory back; its leak check covers this build";
  }
  // A list file of a few hundred nodes whose looks change with every save, with now and then
  // a fault (the error graph) and a removal (the notice).
  auto text = [](int save) {
    std::string list = "#CLASS\nPerson red box\n#RELATION\nknows null arrow 1\n#NODE\n";
    for (int i = 0; i < 300; ++i) {
      list.append("n").append(std::to_string(i)).append(" Person Name_");
      list.append(std::to_string(i * save)).append("\n");
    }
    list += "#LINK\n";
    for (int i = 1; i < 300; ++i) list.append("n").append(std::to_string(i)).append(" n0 knows\n");
    if (save % 10 == 0) list += "n1 nobody knows\n";
    return list + "#END\n";
  };
  LivePages live;
  live.settings = {Edition::kSecond, "http://localhost:8213"};
  const std::string path = write("family.lst", text(1));
  addLivePage(live, path);
  LivePage& page = *live.pages.now().front();
  auto save = [&](int n) {
    if (n % 50 == 0) {
      fs::remove(path);
    } else {
      write("family.lst", text(n));
    }
    refreshLivePage(live, page);
  };
  for (int n = 1; n <= 100; ++n) save(n);
  const size_t warm = residentBytes();
  for (int n = 101; n <= 1100; ++n) save(n);
  const size_t after = residentBytes();
  EXPECT_EQ(page.feed.version(), 1100u);
  RecordProperty("resident_bytes_warm", std::to_string(warm));
  RecordProperty("resident_bytes_after", std::to_string(after));
  EXPECT_LT(after, warm + (8u << 20)) << "from " << warm << " to " << after << " bytes";
}
#endif  // __linux__

}  // namespace
}  // namespace tovrel
