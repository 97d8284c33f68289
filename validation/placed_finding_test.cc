#include "validation/placed_finding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "listfile/reader.h"

namespace tovrel {
namespace {

// The findings of a list file, each as "<number> <lines>[:<column>] <what>".
std::vector<std::string> placesOf(std::string_view text) {
  GraphModel model;
  std::vector<PlacedFinding> placed;
  if (const std::optional<Notice> notice = readListFile(text, "maps/family.lst", model)) {
    placed.push_back(placeNotice(model, *notice));
  } else {
    std::vector<ErrorEntry> errors;
    validate(model, errors);
    placed = placeFindings(model, errors);
  }
  std::vector<std::string> shown;
  for (const PlacedFinding& finding : placed) {
    std::string line = finding.number;
    char separator = ' ';
    for (const FindingLine& at : *finding.lines) {
      line.append(1, separator).append(std::to_string(at.number));
      separator = ',';
    }
    if (finding.column != 0) line.append(1, ':').append(std::to_string(finding.column));
    shown.push_back(line.append(1, ' ').append(finding.what));
  }
  return shown;
}

TEST(PlacedFindingTest, EachFindingHasTheLinesItIsAbout) {
  const struct {
    const char* name;
    std::string_view text;
    std::vector<std::string> places;
  } kCases[] = {
      {"each check",
       "#CLASS\nPe\n#RELATION\nre\n#NODE\nn1 Pe A\nn2 Q B\nn3 Pe it's\n#LINK\nn1 n2 s\nx n1 re\n"
       "n1 y re\n",
       {"1 8 it@s: invalid label", "2 7 Q: invalid Class name", "3 10 s: invalid Relation name",
        "4 11 x: invalid Source name", "5 12 y: invalid Target name"}},
      {"two checks on one line",
       "#NODE\nn1 Pe A\n#LINK\nx y r\n",
       {"1 2 Pe: invalid Class name", "2 4 r: invalid Relation name", "3 4 x: invalid Source name",
        "4 4 y: invalid Target name"}},
      {"an id on three lines, CR LF",
       "#CLASS\r\nPe\r\n#NODE\r\nb Pe B\r\na Pe A1\r\n\r\na Pe A2\r\nb Pe B2\r\na Pe A3\r\n",
       {"1 5,7,9 a: ID is not unique", "2 5,7,9 a: ID is not unique", "3 4,8 b: ID is not unique"}},
      {"CR line ends", "#CLASS\rPe\r#NODE\rn1 Pe A\r\rn2 X B\r", {"1 6 X: invalid Class name"}},
      {"LF, CR LF and CR mixed",
       "#CLASS\nPe\r\n#NODE\rn1 Pe A\n\r\nn2 X B",
       {"1 6 X: invalid Class name"}},
      {"a byte-order mark",
       "\xEF\xBB\xBF#CLASS\nPe\n#NODE\nn1 Q A\n",
       {"1 4 Q: invalid Class name"}},
      {"an invalid byte in the middle of line 7",
       "#CLASS\nPe\n#NODE\nn1 Pe A\nn2 Pe B\n\nn3 Pe \xED\x95\x9C\xFF\xED\x95\x9C\nn4 Pe C\n",
       {" 7:10 Encoding Error! enconding is Not UTF-8"}},
      {"an invalid byte on the line of a byte-order mark",
       "\xEF\xBB\xBF#CL\x80SS\n",
       {" 1:4 Encoding Error! enconding is Not UTF-8"}},
      {"a truncated character at the end",
       "#NODE\r\nn1 P \xEA\xB8",
       {" 2:6 Encoding Error! enconding is Not UTF-8"}},
      {"a bad header on the last line",
       "#CLASS\nPe\n#NODE\nn1 Pe A\n  #Notes",
       {" 5 Syntax Error! invalid Section name"}},
      {"the first of two bad headers",
       "#CLASS\r#Classes\r#Kinds\r#Sorts\r",
       {" 3 Syntax Error! invalid Section name"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(placesOf(c.text), c.places) << c.name;
}

TEST(PlacedFindingTest, LinesComeWithTheirTextAsTheFileHasIt) {
  GraphModel model;
  const std::string text = "#NODE\r\nn1 P it's\r\nn2 P " + std::string(300, 'x') + "\n";
  ASSERT_FALSE(readListFile(text, "f.lst", model));
  std::vector<ErrorEntry> errors;
  validate(model, errors);
  const std::vector<PlacedFinding> placed = placeFindings(model, errors);
  ASSERT_EQ(placed.size(), 3u);  // it@s, and the class P twice
  EXPECT_EQ(placed[0].lines->front().text, "n1 P it's");
  const std::string& cut = placed[2].lines->front().text;
  EXPECT_EQ(cut, "n2 P " + std::string(195, 'x') + "\u2026");
}

// The notice of a file saved in one of Notepad's other encodings names that encoding, and
// shows its line without the text, which would be garbage; the place is the notice's own.
TEST(PlacedFindingTest, NoticesNameNotepadsOtherEncodings) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string text;
    std::string place;
    SavedEncoding saved;
  } kCases[] = {
      {"UTF-16 with its mark", "\xFF\xFE#\0N\0O\0D\0E\0\n\0"s,
       " 1:1 Encoding Error! enconding is Not UTF-8", SavedEncoding::kUtf16},
      {"UTF-16 of ASCII alone", "#\0N\0O\0D\0E\0\r\0\n\0p\0"s,
       " 1 Syntax Error! invalid Section name", SavedEncoding::kUtf16},
      {"CP949", "#NODE\np1 \xC8\xAB\xB1\xE6\xB5\xBF\n",
       " 2:6 Encoding Error! enconding is Not UTF-8", SavedEncoding::kCp949},
      {"Latin-1", "#NODE\np1 Caf\xE9\n", " 2:7 Encoding Error! enconding is Not UTF-8",
       SavedEncoding::kUnknown},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placesOf(c.text), std::vector<std::string>{c.place});
    GraphModel model;
    const std::optional<Notice> notice = readListFile(c.text, "f.lst", model);
    ASSERT_TRUE(notice);
    const PlacedFinding placed = placeNotice(model, *notice);
    EXPECT_EQ(placed.saved, c.saved);
    EXPECT_EQ(placed.lines->front().text.empty(), c.saved != SavedEncoding::kUnknown);
  }
}

TEST(PlacedFindingTest, ALongLineIsCutBetweenCharacters) {
  std::string line = "#CLASS\nPe\n#NODE\nn1 Q ";
  for (int i = 0; i < 100; ++i) line += "\xED\x95\x9C";  // 한
  GraphModel model;
  ASSERT_FALSE(readListFile(line, "f.lst", model));
  std::vector<ErrorEntry> errors;
  validate(model, errors);
  const std::string text = placeFindings(model, errors).at(0).lines->front().text;
  EXPECT_TRUE(text.ends_with("\xED\x95\x9C\u2026")) << text;
  EXPECT_LE(text.size(), 203u);
}

}  // namespace
}  // namespace tovrel
