#include "serve/live/live_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "serve/live/publish.h"
#include "serve/live/show/live_render.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const PageSettings kSettings{Edition::kSecond, "http://localhost:8213"};

const std::string kFamily =
    "#CLASS\nPerson red box\n#RELATION\nparentOf null arrow 1\n#NODE\np1 Person Hong_Gildong\n"
    "p2 Person Hong_Pan\n#LINK\np2 p1 parentOf\n#END\n";

class PublishTest : public testing::Test {
 protected:
  LivePage& pageOf(const std::string& name, const std::string& text) {
    return pages_.add(pages_.newPage(writeIn(folder_, name, text)));
  }
  void save(LivePage& page, const std::string& text) {
    writeIn(folder_, fs::path(page.listPath).filename(), text);
    publish(page, shown_, renderListFile(page.listPath, kSettings), how_);
  }

  TempFolder folder_;
  LivePageList pages_;
  Shown shown_;
  std::vector<std::string> lines_;
  Publishing how_{false, [this](std::string_view line) { lines_.emplace_back(line); }};
};

// A save that changes nothing in the page makes no version; a removal makes one, and is told
// once on the console; the findings are printed when they change, and their mend once.
TEST_F(PublishTest, AVersionForEachSaveThatChangesThePage) {
  LivePage& page = pageOf("family.lst", kFamily);
  save(page, kFamily);
  EXPECT_EQ(page.feed.current().number, 1u);
  EXPECT_TRUE(lines_.empty()) << "a list file without findings is not told at the start";
  save(page, kFamily);
  EXPECT_EQ(page.feed.current().number, 1u) << "a touch";
  const std::string broken = kFamily.substr(0, kFamily.find("#END")) + "p1 nobody parentOf\n#END\n";
  save(page, broken);
  save(page, broken);
  EXPECT_EQ(page.feed.current().number, 2u);
  fs::remove(page.listPath);
  publish(page, shown_, renderListFile(page.listPath, kSettings), how_);
  publish(page, shown_, renderListFile(page.listPath, kSettings), how_);
  EXPECT_EQ(page.feed.current().number, 3u);
  EXPECT_EQ(
      nlohmann::json::parse(*page.feed.current().message),
      (nlohmann::json{
          {"version", 3}, {"kind", "missing"}, {"notice", "family.lst was removed or renamed"}}));
  save(page, kFamily);
  EXPECT_EQ(page.feed.current().number, 4u);
  const std::string list = page.listPath;
  EXPECT_EQ(lines_, (std::vector<std::string>{list + ":10: nobody: invalid Target name",
                                              "tovrel-serve: family.lst was removed or renamed",
                                              list + ": no findings"}));
}

// The files a graph names go with the versions that draw it, and stay while the list file
// cannot be read.
TEST_F(PublishTest, TheNamedFilesFollowTheGraph) {
  LivePage& page = pageOf("family.lst", kFamily);
  const std::string linked =
      kFamily.substr(0, kFamily.find("#LINK")) + "p3 Person Sim docs/a.pdf\n#LINK\n";
  save(page, linked);
  EXPECT_EQ(*page.feed.current().named, std::vector<std::string>{"docs/a.pdf"});
  fs::remove(page.listPath);
  publish(page, shown_, renderListFile(page.listPath, kSettings), how_);
  EXPECT_EQ(*page.feed.current().named, std::vector<std::string>{"docs/a.pdf"});
  save(page, kFamily);
  EXPECT_TRUE(page.feed.current().named->empty());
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

TEST_F(PublishTest, AThousandSavesLeaveMemoryFlat) {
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
  LivePage& page = pageOf("family.lst", text(1));
  auto saveOne = [&](int n) {
    if (n % 50 == 0) {
      fs::remove(page.listPath);
      publish(page, shown_, renderListFile(page.listPath, kSettings), how_);
    } else {
      save(page, text(n));
    }
  };
  for (int n = 1; n <= 100; ++n) saveOne(n);
  const size_t warm = residentBytes();
  for (int n = 101; n <= 1100; ++n) saveOne(n);
  const size_t after = residentBytes();
  EXPECT_EQ(page.feed.current().number, 1100u);
  RecordProperty("resident_bytes_warm", std::to_string(warm));
  RecordProperty("resident_bytes_after", std::to_string(after));
  EXPECT_LT(after, warm + (8u << 20)) << "from " << warm << " to " << after << " bytes";
}
#endif  // __linux__

// The next version of `page` after `since`, waiting up to 30 s; 0 when none came.
std::uint64_t versionAfter(const LivePage& page, std::uint64_t since) {
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    if (page.feed.current().number > since) return page.feed.current().number;
  }
  return 0;
}

// The pages are made whole when the watcher is made, each save comes through its thread, a
// list file put into a folder gets a page of its own, and the destructor stops the thread.
TEST(LivePagesTest, TheThreadFollowsSavesAndNewListFilesUntilItIsDestroyed) {
  TempFolder folder;
  LivePageList pages;
  LivePage& page = pages.add(pages.newPage(writeIn(folder, "family.lst", kFamily)));
  std::mutex mutex;
  std::vector<std::string> announced;
  LiveSettings settings{kSettings, false, {}, {folder.path.string()}};
  {
    LivePages live(pages, settings, {nullptr, [&](const LivePage& added) {
                                       std::lock_guard<std::mutex> lock(mutex);
                                       announced.push_back(added.name);
                                     }});
    EXPECT_EQ(page.feed.current().number, 1u);
    writeIn(folder, "family.lst", kFamily + "\n#NODE\np3 Person Hong_Sim\n");
    EXPECT_EQ(versionAfter(page, 1), 2u);
    EXPECT_NE(page.feed.current().page->find("id: 'p3'"), std::string::npos);
    writeIn(folder, "added.lst", kFamily);
    for (auto until = std::chrono::steady_clock::now() + 30s;
         pages.find("added.htm") == nullptr && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(pages.find("added.htm"), nullptr);
    EXPECT_EQ(pages.find("added.htm")->feed.current().number, 1u) << "listed with its version";
  }
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(announced, std::vector<std::string>{"added.htm"});
}

}  // namespace
}  // namespace tovrel
