/*
 * Checks the legend's JSON by reading it back with a JSON parser. Small list files go through
 * readListFile into a graph model, and legendJson writes the legend from it. The tests cover
 * repeated names and their counts, characters that mean something to HTML or JSON, and the empty
 * graph.
 */
#include "serve/live/legend.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <sstream>
#include <vector>

#include "listfile/reader.h"

namespace tovrel {
namespace {

namespace pt = boost::property_tree;

// A value from readListFile fails the test but does not end it: ASSERT_ macros need a function
// that returns void.
pt::ptree legendOf(const std::string& text) {
  GraphModel model;
  EXPECT_FALSE(readListFile(text, "test.lst", model).has_value());
  std::istringstream json(legendJson(model));
  pt::ptree tree;
  pt::read_json(json, tree);
  return tree;
}

// A property tree keeps a JSON array as children without names and every scalar as text, so
// numbers are compared as strings. An empty `key` takes the elements themselves, as in an array of
// plain indices.
std::vector<std::string> column(const pt::ptree& list, const std::string& key) {
  std::vector<std::string> values;
  for (const auto& item : list)
    values.push_back(key.empty() ? item.second.data() : item.second.get<std::string>(key));
  return values;
}

// Each name once, with the look of its first entry, which the statements take; the counts and
// the indices follow the node and link lines in file order.
TEST(LegendTest, NamesOnceWithTheFirstLookAndTheirCounts) {
  // Person stands on two class lines and keeps red and box from the first; Place gives no look and
  // gets navy and ellipse. The nodes p1, c1, p2 give the indices 0, 1, 0 and so the counts 2 and
  // 1.
  const pt::ptree legend = legendOf(
      "#CLASS\nPerson red box\nPlace\nPerson blue star\n"
      "#RELATION\nparentOf null sequence 0\nbornIn birthplace both 3\nparentOf x line 2\n"
      "#NODE\np1 Person Hong\nc1 Place Seoul\np2 Person Pan\n"
      "#LINK\np2 p1 parentOf\np1 c1 bornIn\np2 c1 bornIn\n#END\n");
  const pt::ptree& classes = legend.get_child("classes");
  EXPECT_EQ(column(classes, "name"), (std::vector<std::string>{"Person", "Place"}));
  EXPECT_EQ(column(classes, "color"), (std::vector<std::string>{"red", "navy"}));
  EXPECT_EQ(column(classes, "shape"), (std::vector<std::string>{"box", "ellipse"}));
  EXPECT_EQ(column(classes, "count"), (std::vector<std::string>{"2", "1"}));
  const pt::ptree& relations = legend.get_child("relations");
  EXPECT_EQ(column(relations, "name"), (std::vector<std::string>{"parentOf", "bornIn"}));
  EXPECT_EQ(column(relations, "alias"), (std::vector<std::string>{"null", "birthplace"}));
  EXPECT_EQ(column(relations, "arrow"), (std::vector<std::string>{"sequence", "from,to"}));
  EXPECT_EQ(column(relations, "option"), (std::vector<std::string>{"0", "3"}));
  EXPECT_EQ(column(relations, "count"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(column(legend.get_child("nodeClass"), ""), (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(column(legend.get_child("edgeRelation"), ""),
            (std::vector<std::string>{"0", "1", "1"}));
}

// Names from the list file stand in the page's script: they must stay text.
TEST(LegendTest, HostileNamesStayText) {
  // The name has slashes where HTML would usually have spaces, since a space would end the field
  // in the list file.
  const std::string hostile = "</script><img/src=x/onerror=alert(1)>&\"\\";
  const std::string text = "#CLASS\n" + hostile + " red box\n#NODE\na " + hostile + " A\n#END\n";
  GraphModel model;
  ASSERT_FALSE(readListFile(text, "test.lst", model).has_value());
  const std::string json = legendJson(model);
  // Without a "<" the JSON cannot close the script element it stands in; reading it back below
  // shows that the name itself is unchanged.
  EXPECT_EQ(json.find('<'), std::string::npos) << json;
  std::istringstream in(json);
  pt::ptree tree;
  pt::read_json(in, tree);
  EXPECT_EQ(tree.get_child("classes").front().second.get<std::string>("name"), hostile);
}

TEST(LegendTest, AnEmptyGraphHasAnEmptyLegend) { EXPECT_EQ(legendJson(GraphModel{}), kNoLegend); }

}  // namespace
}  // namespace tovrel
