/*
 * Checks the wording of places, the console lines and the panel's JSON on findings built by hand,
 * without reading a list file. The helper makes findings with generated line texts, and the tests
 * compare whole strings, so a change of wording in the report shows up here. The JSON is parsed
 * again with an independent parser, which proves both that it is well formed and that the text
 * survives its escaping.
 */
#include "serve/live/show/findings_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tovrel {
namespace {

// Each call makes its own vector of lines, so two findings share lines only when one is copied
// from the other. The node number stays empty, as for a notice, and column 0 stands for no column.
PlacedFinding finding(std::string what, std::vector<size_t> numbers, size_t column = 0) {
  auto lines = std::make_shared<std::vector<FindingLine>>();
  for (const size_t n : numbers) lines->push_back({n, "text of " + std::to_string(n)});
  return {"", std::move(what), std::move(lines), column};
}

TEST(FindingsReportTest, PlacesNameTheLinesAndTheColumn) {
  const struct {
    PlacedFinding finding;
    const char* place;
  } kCases[] = {
      {finding("q9: invalid Target name", {14}), "line 14"},
      {finding("a: ID is not unique", {3, 7, 9}), "lines 3, 7, 9"},
      {finding("Encoding Error! enconding is Not UTF-8", {7}, 10), "line 7, column 10"},
      {finding("a: ID is not unique", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more"},
  };
  for (const auto& c : kCases) EXPECT_EQ(placeText(c.finding), c.place);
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
  // The path goes through the same replacement as the texts, so a line break in a file name cannot
  // split a console line.
  EXPECT_EQ(consoleLines("f\n.lst", {}), std::vector<std::string>{"f?.lst: no findings"});
}

TEST(FindingsReportTest, AFloodOfFindingsIsCutWithACount) {
  std::vector<PlacedFinding> findings;
  // One line per finding makes the sum plain: 100 are printed, 250 - 100 = 150 remain, and the
  // count takes one line beyond the limit.
  for (size_t n = 1; n <= 250; ++n) findings.push_back(finding("x: invalid label", {n}));
  const std::vector<std::string> lines = consoleLines("f.lst", findings);
  ASSERT_EQ(lines.size(), kMostShownFindings + 1);
  EXPECT_EQ(lines.back(), "f.lst: 150 more findings");

  const nlohmann::json json = nlohmann::json::parse(findingsJson(findings));
  EXPECT_EQ(json.at("total"), 250);
  EXPECT_EQ(json.at("rows").size(), kMostShownFindings);
}

// The JSON stands inside the page's script: what a list file holds must neither end the
// script nor become markup, and must come back as the same text.
TEST(FindingsReportTest, TheJsonHoldsAnyLineAsText) {
  const std::string hostile =
      "</script><img src=x onerror=alert(1)> \"q\" \\ \t <!-- \xE2\x80\xA8 \xED\x95\x9C";
  // The helper would give the line a text of its own, so the lines are replaced to have the
  // hostile text in both `what` and `lines`.
  PlacedFinding placed = finding(hostile + ": invalid label", {2});
  placed.lines = std::make_shared<const std::vector<FindingLine>>(1, FindingLine{2, hostile});
  const std::string json = findingsJson({placed});
  // These must not stand raw anywhere in the JSON, in its values or its structure.
  for (const char* unsafe : {"<", ">", "\t", "\xE2\x80\xA8"}) {
    EXPECT_EQ(json.find(unsafe), std::string::npos) << unsafe;
  }
  const nlohmann::json row = nlohmann::json::parse(json).at("rows").at(0);
  EXPECT_EQ(row, (nlohmann::json{{"place", "line 2"},
                                 {"what", hostile + ": invalid label"},
                                 {"node", ""},
                                 {"lines", {hostile}}}));
  EXPECT_EQ(findingsJson({}), R"({"total":0,"rows":[]})");
}

}  // namespace
}  // namespace tovrel
