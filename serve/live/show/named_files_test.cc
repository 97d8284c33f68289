/*
 * Checks which addresses count as files beside the page, first one by one through a table, then
 * for a graph read from list text. No file is created, since only names are computed.
 */
#include "serve/live/show/named_files.h"

#include "gtest/gtest.h"
#include "listfile/reader.h"

namespace tovrel {
namespace {

// The backslash rows need the slashes swapped before the root and parent checks, and the "%2e%2e"
// row needs decoding before the dots are resolved.
TEST(FileNamedBy, RelativeAddressesInsideTheFolderOnly) {
  const struct {
    const char* address;
    std::optional<std::string> file;
  } kCases[] = {
      {"pages/hong.html", "pages/hong.html"},
      {"./docs/taxes.pdf?page=2#top", "docs/taxes.pdf"},
      {"docs\\taxes.pdf", "docs/taxes.pdf"},
      {"a%20b.pdf", "a b.pdf"},
      {"%EC%84%9C%EC%9A%B8.pdf", "서울.pdf"},
      {"docs/../notes.txt", "notes.txt"},
      {"docs/%2e%2e/notes.txt", "notes.txt"},
      {"../secret.txt", std::nullopt},
      {"docs/../../secret.txt", std::nullopt},
      {"..\\secret.txt", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"//evil.example/x.pdf", std::nullopt},
      {"\\\\evil.example\\x.pdf", std::nullopt},
      {"https://example.org/a.pdf", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"C:/secret.txt", std::nullopt},
      {"mailto:a@example.org", std::nullopt},
      {"null", std::nullopt},
      {"#top", std::nullopt},
      {"docs/", std::nullopt},
      {"a%zz.pdf", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(fileNamedBy(c.address), c.file) << c.address;
}

// Two nodes name docs/taxes.pdf, which must come out once. The .bin picture shows that the
// extension plays no part, and both addresses of p3 lie outside the folder.
TEST(FilesNamedBy, WebAddressesAndPicturesOfTheNodes) {
  const std::string list =
      "#NODE\n"
      "p1 Person Hong docs/taxes.pdf\n"
      "p2 Person Pan null pictures/pan.bin 2\n"
      "p3 Person Sim https://example.org/ ../out.png\n"
      "p4 Person Gil docs/taxes.pdf\n"
      "#END\n";
  GraphModel model;
  ASSERT_FALSE(readListFile(list, "family.lst", model));
  EXPECT_EQ(filesNamedBy(model), (std::vector<std::string>{"docs/taxes.pdf", "pictures/pan.bin"}));
}

}  // namespace
}  // namespace tovrel
