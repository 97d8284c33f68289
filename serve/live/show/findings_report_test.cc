#include "serve/live/show/findings_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tovrel {
namespace {

PlacedFinding finding(std::string what, std::vector<size_t> numbers, size_t column = 0,
                      SavedEncoding saved = SavedEncoding::kUnknown) {
  auto lines = std::make_shared<std::vector<FindingLine>>();
  for (const size_t n : numbers) lines->push_back({n, "text of " + std::to_string(n)});
  return {"", std::move(what), std::move(lines), column, saved};
}

TEST(FindingsReportTest, PlacesNameTheLinesAndTheColumn) {
  const struct {
    PlacedFinding finding;
    const char* place;
    const char* korean;
  } kCases[] = {
      {finding("q9: invalid Target name", {14}), "line 14", "줄 14"},
      {finding("a: ID is not unique", {3, 7, 9}), "lines 3, 7, 9", "줄 3, 7, 9"},
      {finding("Encoding Error! enconding is Not UTF-8", {7}, 10), "line 7, column 10",
       "줄 7, 열 10"},
      {finding("a: ID is not unique", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more", "줄 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 외 2개"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(placeText(c.finding, Language::kEnglish), c.place);
    EXPECT_EQ(placeText(c.finding, Language::kKorean), c.korean);
  }
}

// A notice of a file saved in another of Notepad's encodings says so, and how to save it
// again, on the console and in the panel's row, where the page words it.
TEST(FindingsReportTest, NotepadsOtherEncodingsAreNamed) {
  const PlacedFinding utf16 =
      finding("Encoding Error! enconding is Not UTF-8", {1}, 1, SavedEncoding::kUtf16);
  const PlacedFinding cp949 =
      finding("Encoding Error! enconding is Not UTF-8", {2}, 3, SavedEncoding::kCp949);
  const std::vector<std::string> lines = consoleLines("f.lst", {utf16});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(
      lines[0].starts_with("f.lst:1:1: Encoding Error! enconding is Not UTF-8; the file "
                           "is saved as UTF-16"))
      << lines[0];
  EXPECT_TRUE(consoleLines("f.lst", {cp949})[0].starts_with(
      "f.lst:2:3: Encoding Error! enconding is Not UTF-8; the file is saved as CP949"));
  const nlohmann::json rows = nlohmann::json::parse(findingsJson({utf16, cp949})).at("rows");
  EXPECT_EQ(rows.at(0).at("saved"), "UTF-16");
  EXPECT_EQ(rows.at(1).at("saved"), "CP949");
  EXPECT_EQ(rows.at(1).at("at"), nlohmann::json::array({2}));
  EXPECT_EQ(rows.at(1).at("column"), 3);
  EXPECT_FALSE(
      nlohmann::json::parse(findingsJson({finding("x", {4})})).at("rows").at(0).contains("saved"));
}

TEST(FindingsReportTest, TheConsoleHasALineForEachLineOfTheListFile) {
  PlacedFinding repeated = finding("a: ID is not unique", {3, 7, 9});
  PlacedFinding again = repeated;  // the second repetition of the same id shares its lines
  const std::vector<PlacedFinding> findings = {repeated, again,
                                               finding("q9: invalid Target name", {14}),
                                               finding("x: invalid Source name", {14}),
                                               finding("\x1B[2J\xC2\x9B"
                                                       "31m: invalid Class name",
                                                       {20})};
  EXPECT_EQ(
      consoleLines("maps\\family.lst", findings),
      (std::vector<std::string>{
          "maps\\family.lst:3: a: ID is not unique", "maps\\family.lst:7: a: ID is not unique",
          "maps\\family.lst:9: a: ID is not unique", "maps\\family.lst:14: q9: invalid Target name",
          "maps\\family.lst:14: x: invalid Source name",
          "maps\\family.lst:20: ?[2J?31m: invalid Class name"}));
  EXPECT_EQ(consoleLines("f.lst", {finding("Encoding Error! enconding is Not UTF-8", {7}, 10)}),
            std::vector<std::string>{"f.lst:7:10: Encoding Error! enconding is Not UTF-8"});
  EXPECT_EQ(consoleLines("f\n.lst", {}), std::vector<std::string>{"f?.lst: no findings"});
}

TEST(FindingsReportTest, AFloodOfFindingsIsCutWithACount) {
  std::vector<PlacedFinding> findings;
  for (size_t n = 1; n <= 250; ++n) findings.push_back(finding("x: invalid label", {n}));
  const std::vector<std::string> lines = consoleLines("f.lst", findings);
  ASSERT_EQ(lines.size(), kMostShownFindings + 1);
  EXPECT_EQ(lines.back(), "f.lst: 150 more findings");

  const nlohmann::json json = nlohmann::json::parse(findingsJson(findings));
  EXPECT_EQ(json.at("total"), 250);
  EXPECT_EQ(json.at("rows").size(), kMostShownFindings);
  // A finding of many lines names the first ten, and how many more.
  const nlohmann::json many = nlohmann::json::parse(
      findingsJson({finding("a: ID is not unique", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}));
  EXPECT_EQ(many.at("rows").at(0).at("at").size(), kMostShownLines);
  EXPECT_EQ(many.at("rows").at(0).at("more"), 2);
}

// The JSON stands inside the page's script: what a list file holds must neither end the
// script nor become markup, and must come back as the same text.
TEST(FindingsReportTest, TheJsonHoldsAnyLineAsText) {
  const std::string hostile =
      "</script><img src=x onerror=alert(1)> \"q\" \\ \t <!-- \xE2\x80\xA8 \xED\x95\x9C";
  PlacedFinding placed = finding(hostile + ": invalid label", {2});
  placed.lines = std::make_shared<const std::vector<FindingLine>>(1, FindingLine{2, hostile});
  const std::string json = findingsJson({placed});
  for (const char* unsafe : {"<", ">", "\t", "\xE2\x80\xA8"}) {
    EXPECT_EQ(json.find(unsafe), std::string::npos) << unsafe;
  }
  const nlohmann::json row = nlohmann::json::parse(json).at("rows").at(0);
  EXPECT_EQ(row, (nlohmann::json{{"place", "line 2"},
                                 {"what", hostile + ": invalid label"},
                                 {"node", ""},
                                 {"lines", {hostile}},
                                 {"at", {2}}}));
  EXPECT_EQ(findingsJson({}), R"({"total":0,"rows":[]})");
}

}  // namespace
}  // namespace tovrel
