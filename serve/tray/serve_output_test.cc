/*
 * Feeds lines to readServeLine and checks both the state they build up and the returned flag,
 * which the tray uses to decide whether its tip needs renewing. Test lines carry the word SECRET
 * where a real address has 32 hex digits, and withSecret puts them in.
 */
#include "serve/tray/serve_output.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

constexpr std::string_view kSecret = "0123456789abcdef0123456789abcdef";

// Searching again from the start ends because the digits put in never contain "SECRET".
std::string withSecret(std::string_view line) {
  std::string text(line);
  for (size_t at = text.find("SECRET"); at != std::string::npos; at = text.find("SECRET")) {
    text.replace(at, 6, kSecret);
  }
  return text;
}

TEST(ServeOutputTest, TheBannerGivesTheOriginAndTheLivePages) {
  const char* kBanner[] = {
      "tovrel-serve: serving http://localhost:8213/ on 127.0.0.1:8213 and [::1]:8213",
      "  vis-network 10.1.5 from C:\\tovrel\\assets: http://localhost:8213/Graph/vis/dist/vis.js",
      "  pages from C:\\Users\\hong\\Documents\\tovrel:",
      "    http://localhost:8213/pages/tovrel/family.htm",
      "  live page of C:\\maps\\가족.lst: http://localhost:8213/live/SECRET/%EA%B0%80%EC%A1%B1.htm",
      "  live page of C:\\maps\\a b.lst: http://localhost:8213/live/SECRET/a%20b.htm",
      "  every live page: http://localhost:8213/live/SECRET",
      "  every page served: http://localhost:8213/",
  };
  ServeState state;
  // One state takes in the whole banner. The bare address in the first line sets no origin; that
  // comes from the line with the asset path.
  for (const char* line : kBanner) readServeLine(state, withSecret(line));
  EXPECT_EQ(state.origin, "http://localhost:8213");
  EXPECT_EQ(state.everyLivePage, withSecret("http://localhost:8213/live/SECRET"));
  const std::vector<LivePageLink> kPages = {
      {"가족.htm", withSecret("http://localhost:8213/live/SECRET/%EA%B0%80%EC%A1%B1.htm")},
      {"a b.htm", withSecret("http://localhost:8213/live/SECRET/a%20b.htm")},
  };
  // Compares order, names and addresses: the names are decoded, the addresses still
  // percent-encoded.
  EXPECT_EQ(state.livePages, kPages);
}

TEST(ServeOutputTest, OnlyAddressesOfTheLivePagesCount) {
  struct Case {
    std::string_view line;
    bool changes;
  };
  const Case kCases[] = {
      // A list file saved into a folder later, in any language the line is printed in.
      {"tovrel-serve: new list file C:\\maps\\new.lst: live page at "
       "http://localhost:8213/live/SECRET/new.htm",
       true},
      {"tovrel-serve: 새 목록 파일 http://localhost:8213/live/SECRET/new.htm", false},  // seen
      {"404 Not Found: GET /live/SECRET/x.htm", false},  // a request, not an address
      {"C:\\maps\\x.lst:3: http://localhost:8213/live/short/x.htm: invalid label", false},
      {"  live page of odd: http://localhost:8213/live/SECRET/a/b.htm", false},
      {"  live page of odd: http://localhost:8213/live/SECRET/", false},
      {"", false},
  };
  // Shared by all the cases, so their order matters: the second returns false only because the
  // first has already added the same page.
  ServeState state;
  for (const Case& c : kCases) {
    EXPECT_EQ(readServeLine(state, withSecret(c.line)), c.changes) << c.line;
  }
  // The odd addresses fail one by one: "short" is no secret, "a/b.htm" has a further slash, and
  // the last has an empty name.
  ASSERT_EQ(state.livePages.size(), 1u);
  EXPECT_EQ(state.livePages[0].name, "new.htm");
  // None of the lines has an address ending in the asset path, so no origin is learnt, not even
  // from a valid live page.
  EXPECT_TRUE(state.origin.empty());
}

TEST(ServeOutputTest, TheFirstOriginStays) {
  // Where the asset port is taken, the live pages come from a port of their own.
  ServeState state;
  EXPECT_TRUE(
      readServeLine(state, "  vis-network from X: http://127.0.0.1:50123/Graph/vis/dist/vis.js"));
  // A second asset address is no error; it just reports no change.
  EXPECT_FALSE(
      readServeLine(state, "  vis-network from X: http://localhost:8213/Graph/vis/dist/vis.js"));
  EXPECT_EQ(state.origin, "http://127.0.0.1:50123");
}

}  // namespace
}  // namespace tovrel
