#include "serve/live/show/legend.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "listfile/reader.h"

namespace tovrel {
namespace {

using nlohmann::json;

json legendOf(const std::string& text) {
  GraphModel model;
  EXPECT_FALSE(readListFile(text, "test.lst", model).has_value());
  return json::parse(legendJson(model));
}

// Each name once, with the look of its first entry, which the statements take; the counts and
// the indices follow the node and link lines in file order.
TEST(LegendTest, NamesOnceWithTheFirstLookAndTheirCounts) {
  const json legend = legendOf(
      "#CLASS\nPerson red box\nPlace\nPerson blue star\n"
      "#RELATION\nparentOf null sequence 0\nbornIn birthplace both 3\nparentOf x line 2\n"
      "#NODE\np1 Person Hong\nc1 Place Seoul\np2 Person Pan\n"
      "#LINK\np2 p1 parentOf\np1 c1 bornIn\np2 c1 bornIn\n#END\n");
  EXPECT_EQ(legend.at("classes"), json::parse(R"([
      {"name": "Person", "color": "red", "shape": "box", "count": 2},
      {"name": "Place", "color": "navy", "shape": "ellipse", "count": 1}])"));
  EXPECT_EQ(legend.at("relations"), json::parse(R"([
      {"name": "parentOf", "alias": "null", "arrow": "sequence", "option": "0", "count": 1},
      {"name": "bornIn", "alias": "birthplace", "arrow": "from,to", "option": "3", "count": 2}])"));
  EXPECT_EQ(legend.at("nodeClass"), json::parse("[0, 1, 0]"));
  EXPECT_EQ(legend.at("edgeRelation"), json::parse("[0, 1, 1]"));
}

// Names from the list file stand in the page's script: they must stay text.
TEST(LegendTest, HostileNamesStayText) {
  const std::string hostile = "</script><img/src=x/onerror=alert(1)>&\"\\";
  const std::string text = "#CLASS\n" + hostile + " red box\n#NODE\na " + hostile + " A\n#END\n";
  GraphModel model;
  ASSERT_FALSE(readListFile(text, "test.lst", model).has_value());
  const std::string written = legendJson(model);
  EXPECT_EQ(written.find('<'), std::string::npos) << written;
  EXPECT_EQ(json::parse(written).at("classes").at(0).at("name"), hostile);
}

TEST(LegendTest, AnEmptyGraphHasAnEmptyLegend) { EXPECT_EQ(legendJson(GraphModel{}), kNoLegend); }

}  // namespace
}  // namespace tovrel
