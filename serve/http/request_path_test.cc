/*
 * Checks the mapping from request targets to files as pure text; no file needs to exist. One table
 * lists targets that must map to nothing, another pairs accepted targets with the file each must
 * name. The remaining tests take the steps one by one: splitting and decoding, the difference
 * between decodedSegments and requestSegments, the refusals of fileUnder, and the round trip
 * through urlEncoded.
 */
#include "serve/http/request_path.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace tovrel {
namespace {

const std::filesystem::path kRoot = std::filesystem::path("srv") / "maps";
const Mount kMount{{"pages", "maps"}, kRoot};

// Joins piece by piece with "/=", as fileUnder does, so that expected and actual paths are built
// alike on each system. The parameter is taken by value because the loop eats it up:
// "pictures/seoul.jpg" leaves "seoul.jpg" for the last join.
std::filesystem::path underRoot(std::u8string relative) {
  std::filesystem::path file = kRoot;
  for (size_t slash; (slash = relative.find(u8'/')) != std::u8string::npos;) {
    file /= relative.substr(0, slash);
    relative.erase(0, slash + 1);
  }
  return file / relative;
}

TEST(MapRequestPath, HostilePathsAreNotFound) {
  // An entry may fail under several rules at once; it only has to map to nothing. The one with a
  // raw NUL is given its length, 22 characters, the NUL and 4 more, since a plain literal would
  // end at the NUL.
  const std::string kHostile[] = {
      // Parent folders, in every spelling.
      "/pages/maps/../secret.txt",
      "/pages/maps/%2e%2e/secret.txt",
      "/pages/maps/%2E%2E/secret.txt",
      "/pages/maps/%2e%2E/secret.txt",
      "/pages/maps/.%2e/secret.txt",
      "/pages/maps/sub/../../secret.txt",
      "/pages/maps/..",
      "/pages/maps/...",
      "/pages/maps/..%20",
      "/pages/maps/.. /secret.txt",
      // Separators hidden in a segment.
      "/pages/maps/..%2fsecret.txt",
      "/pages/maps/..%2Fsecret.txt",
      "/pages/maps/%2e%2e%2fsecret.txt",
      "/pages/maps/..%5csecret.txt",
      "/pages/maps/..%5Csecret.txt",
      "/pages/maps/..\\secret.txt",
      "/pages/maps/sub\\..\\..\\secret.txt",
      "/pages/maps%2fsecret.txt",
      // Overlong and broken UTF-8 for "." and "/".
      "/pages/maps/%c0%ae%c0%ae/secret.txt",
      "/pages/maps/%e0%80%ae%e0%80%ae/secret.txt",
      "/pages/maps/%c0%af",
      "/pages/maps/%ff%fe.htm",
      "/pages/maps/%ed%a0%80.htm",
      // NUL and other control characters.
      std::string("/pages/maps/secret.txt\0.htm", 27),
      "/pages/maps/secret.txt%00.htm",
      "/pages/maps/a%0a.htm",
      "/pages/maps/a%7f",
      // Drive letters, absolute and network paths, streams.
      "/pages/maps/C:/Windows/win.ini",
      "/pages/maps/C:%5CWindows%5Cwin.ini",
      "/pages/maps/c%3a/x",
      "/pages/maps//etc/passwd",
      "/pages/maps/%2fetc%2fpasswd",
      "/pages/maps/%5c%5cserver%5cshare",
      "/pages/maps/family.htm::$DATA",
      // Names Windows turns into something else: devices, trailing dots and spaces.
      "/pages/maps/CON",
      "/pages/maps/nul.htm",
      "/pages/maps/Com1.txt",
      "/pages/maps/lpt9",
      "/pages/maps/LPT%C2%B9",
      "/pages/maps/aux%20.htm",
      "/pages/maps/CONOUT$",
      "/pages/maps/secret.txt.",
      "/pages/maps/secret.txt%20",
      // Hidden files, wild cards and other characters no Windows name holds.
      "/pages/maps/.git/config",
      "/pages/maps/.htaccess",
      "/pages/maps/a*.htm",
      "/pages/maps/a%3F.htm",
      "/pages/maps/a%3Cb%3E.htm",
      "/pages/maps/a%7Cb",
      "/pages/maps/a%22b",
      // Broken escapes.
      "/pages/maps/%",
      "/pages/maps/%2",
      "/pages/maps/%zz.htm",
      // Not a path under the mount: folders, other mounts, other forms of target.
      "/pages/maps/",
      "/pages/maps",
      "/pages/maps/sub/",
      "//pages/maps/family.htm",
      "/pages/./maps/family.htm",
      "/pages/maps/./family.htm",
      "/Pages/maps/family.htm",
      "/pages/other/family.htm",
      "pages/maps/family.htm",
      "http://localhost/pages/maps/family.htm",
      "*",
      "",
  };
  for (const std::string& target : kHostile) {
    // Printing the target tells which entry of the table failed.
    EXPECT_EQ(mapRequestPath(target, kMount), std::nullopt) << target;
  }
}

TEST(MapRequestPath, FilesOfTheTree) {
  // Near misses of the refusals above: dots inside a name, "console" and "com10" beside the device
  // names, a space that is not last, and a plus that is not turned into a space. The query and
  // fragment are dropped from seoul.jpg.
  const struct {
    std::string target;
    std::u8string file;
  } kCases[] = {
      {"/pages/maps/family.htm", u8"family.htm"},
      {"/pages/maps/pictures/seoul.jpg?v=2#top", u8"pictures/seoul.jpg"},
      {"/pages/maps/%EA%B0%80%EC%A1%B1.htm", u8"가족.htm"},
      {"/pages/maps/가족.htm", u8"가족.htm"},
      {"/pages/maps/my%20page.htm", u8"my page.htm"},
      {"/pages/maps/a+b's.htm", u8"a+b's.htm"},
      {"/pages/maps/x..y.htm", u8"x..y.htm"},
      {"/pages/maps/%252e%252e", u8"%2e%2e"},  // decoded once only
      {"/pages/maps/console.htm", u8"console.htm"},
      {"/pages/maps/com10.htm", u8"com10.htm"},
      {"/pages/maps/~/a", u8"~/a"},
  };
  for (const auto& c : kCases) {
    const auto file = mapRequestPath(c.target, kMount);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(file.has_value()) << c.target;
    EXPECT_EQ(*file, underRoot(c.file)) << c.target;
  }
}

TEST(RequestSegments, SplitsAndDecodes) {
  // Equal to an empty list, which is not the same as nullopt: the target is valid and names the
  // root.
  EXPECT_EQ(requestSegments("/"), std::vector<std::string>{});
  EXPECT_EQ(requestSegments("/?q=1"), std::vector<std::string>{});
  EXPECT_EQ(requestSegments("/Graph/vis/dist/vis.js"),
            (std::vector<std::string>{"Graph", "vis", "dist", "vis.js"}));
  // "%20" becomes a space inside the segment, which is allowed there; at the end of a segment it
  // would be refused.
  EXPECT_EQ(requestSegments("/pages/%ED%95%9C%20%EA%B8%80/a.htm"),
            (std::vector<std::string>{"pages", "한 글", "a.htm"}));
}

// Names that no file may have read back whole when only decoded, as a live page's name is.
TEST(DecodedSegments, KeepWhatRequestSegmentsRefuses) {
  // Each name breaks a rule of isServableSegment: a forbidden character, a device name, a leading
  // dot or a control character.
  for (const std::string name : {"what?.htm", "a\"b.htm", "x|y.htm", "col:on.htm", "nul.htm",
                                 ".hidden.htm", "back\\slash.htm", "esc\x1B.htm", ".."}) {
    // Encoding hides what would otherwise change the split: "what?.htm" travels as "what%3F.htm",
    // so its "?" is not taken for the start of a query.
    const std::string target = "/live/" + urlEncoded(name);
    EXPECT_EQ(decodedSegments(target), (std::vector<std::string>{"live", name})) << name;
    EXPECT_EQ(requestSegments(target), std::nullopt) << name;
  }
  // Refused for their form alone, by both functions: no leading slash, an empty segment, or a
  // broken escape.
  for (const char* target : {"", "live", "//", "/live/", "/live//a.htm", "/a%2", "/a%zz"}) {
    EXPECT_EQ(decodedSegments(target), std::nullopt) << target;
  }
  // fileUnder makes its own check of the segments, so a list that never went through
  // requestSegments is refused too.
  EXPECT_EQ(fileUnder("/root", std::vector<std::string>{"a", "nul.htm"}), std::nullopt);
  EXPECT_EQ(fileUnder("/root", std::vector<std::string>{}), std::nullopt);
}

TEST(UrlEncoded, ReadsBackAsTheSameSegment) {
  for (const std::string name : {"가족 지도.htm", "a&b#%'+;=.htm", "plain-name_1.~"}) {
    const std::string encoded = urlEncoded(name);
    // None of the characters that would end the path in a URL or break out of an HTML attribute
    // may be left. The percent sign itself is encoded as "%25", which is what lets the next check
    // read the name back.
    EXPECT_EQ(encoded.find_first_of(" &<>\"'#?/"), std::string::npos) << encoded;
    EXPECT_EQ(requestSegments("/" + encoded), std::vector<std::string>{name});
  }
}

}  // namespace
}  // namespace tovrel
