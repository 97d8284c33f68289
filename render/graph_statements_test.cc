/*
 * Runs small list files through readListFile and writeGraphStatements and compares the resulting
 * statements as whole strings, so tabs, commas and the order of lines count too. The node tests
 * compare the entire output, as their lists hold no links; the edge tests first cut off the node
 * statements. The expected text comes from small builders that take values already escaped.
 */
#include "render/graph_statements.h"

#include <gtest/gtest.h>

#include "listfile/reader.h"

namespace tovrel {
namespace {

// The graph section for a list file that must be valid.
std::string statementsFor(std::string_view listText) {
  GraphModel model;
  // A result that tests true would mean the list was refused.
  EXPECT_FALSE(readListFile(listText, "list.lst", model));
  PageStream page;
  EXPECT_TRUE(writeGraphStatements(page, model)) << "a class or relation is missing";
  return page.buffer;
}

// A node in its class's look: shape and border color come from the class, and there is no image
// line.
std::string categoryNode(const char* id, const char* label, const char* title, const char* shape,
                         const char* color, const char* url) {
  return std::string("\t\tnodesArray.push({\n\t\t\tid: '") + id + "',\n\t\t\tlabel: '" + label +
         "',\n\t\t\ttitle: '" + title + "',\n\t\t\tshape: '" + shape +
         "',\n\t\t\tcolor: {background: 'white',\n\t\t\t\tborder: '" + color +
         "'\n\t\t\t\t},\n\t\t\turl: '" + url + "'\n\t\t});\n\n";
}

// A node drawn as its picture: the image line takes the place of the class's color lines.
std::string imageNode(const char* id, const char* label, const char* title, const char* shape,
                      const char* image, const char* url) {
  return std::string("\t\tnodesArray.push({\n\t\t\tid: '") + id + "',\n\t\t\tlabel: '" + label +
         "',\n\t\t\ttitle: '" + title + "',\n\t\t\tshape: '" + shape + "',\n\t\t\timage: '" +
         image + "',\n\t\t\turl: '" + url + "'\n\t\t});\n\n";
}

// After the label come address, picture and option. Without a picture the option changes nothing,
// as "null null 2" shows. Option 7 is unknown, so k.jpg becomes both the drawing and the tooltip.
TEST(NodeStatementTest, KindsTitlesAndAddresses) {
  // P is listed twice, and the red box in the results shows that the first entry wins.
  const std::string head = "#CLASS\nP red box\nP blue star\n#NODE\n";
  const struct {
    const char* line;
    std::string statement;
  } kCases[] = {
      {"n P New_York", categoryNode("n", "New York", "New_York", "box", "red", "")},
      {"n P Kim w.html", categoryNode("n", "Kim", "<u>Kim</u>", "box", "red", "w.html")},
      {"n P Kim null null 2", categoryNode("n", "Kim", "Kim", "box", "red", "")},
      {"n P Kim null k.jpg 0", categoryNode("n", "Kim", "<img src=\"k.jpg\"/>", "box", "red", "")},
      {"n P Kim w.html k.jpg 0",
       categoryNode("n", "Kim", "<img src=\"k.jpg\"/>", "box", "red", "w.html")},
      {"n P Kim null k.jpg", imageNode("n", "Kim", "Kim", "image", "k.jpg", "")},
      {"n P Kim w.html k.jpg 1", imageNode("n", "Kim", "<u>Kim</u>", "image", "k.jpg", "w.html")},
      {"n P Kim null k.jpg 2", imageNode("n", "Kim", "Kim", "circularImage", "k.jpg", "")},
      {"n P Kim null k.jpg 7", imageNode("n", "Kim", "<img src=\"k.jpg\"/>", "image", "k.jpg", "")},
  };
  // The line is added without a line end, so the reader must also accept a last line that lacks
  // one.
  for (const auto& c : kCases) EXPECT_EQ(statementsFor(head + c.line), c.statement) << c.line;
}

// The label is escaped only for the script, so "<img" stays in it, while the tooltip is escaped
// for HTML first and for the script second.
TEST(NodeStatementTest, UserTextInTooltipsIsHtmlEscapedAndEveryValueScriptEscaped) {
  EXPECT_EQ(statementsFor("#CLASS\nP navy\n#NODE\nn P <img_src=x_onerror=alert(1)> a&b\n"),
            categoryNode("n", "<img src=x onerror=alert(1)>",
                         "<u>&lt;img_src=x_onerror=alert(1)&gt;</u>", "ellipse", "navy", "a&b"));
  // The picture a\"b.jpg becomes a\&quot;b.jpg for HTML, and then the script step doubles the
  // backslash.
  EXPECT_EQ(
      statementsFor("#CLASS\nP navy\n#NODE\nn P </script> null a\\\"b.jpg 0\n"),
      categoryNode("n", "\\x3c/script>", "<img src=\"a\\\\&quot;b.jpg\"/>", "ellipse", "navy", ""));
}

// A refused address leaves the url empty and the tooltip without its underline, just as "null"
// does. %6A is an encoded "j", and "C:" has the form of a URL scheme; the Korean text before a
// colon does not, so that address stays.
TEST(NodeStatementTest, AddressThatWouldRunScriptIsWrittenAsNoAddress) {
  const std::string head = "#CLASS\nP red box\n#NODE\n";
  const struct {
    const char* line;
    std::string statement;
  } kCases[] = {
      {"n P Kim javascript:alert(1)", categoryNode("n", "Kim", "Kim", "box", "red", "")},
      {"n P Kim %6Aavascript:alert(1)", categoryNode("n", "Kim", "Kim", "box", "red", "")},
      {"n P Kim \x01JavaScript:alert(1)", categoryNode("n", "Kim", "Kim", "box", "red", "")},
      {"n P Kim C:/maps/x.htm", categoryNode("n", "Kim", "Kim", "box", "red", "")},
      {"n P a<b>&c data:text/html,x",
       categoryNode("n", "a<b>&c", "a&lt;b&gt;&amp;c", "box", "red", "")},
      {"n P Kim vbscript:x k.jpg 0",
       categoryNode("n", "Kim", "<img src=\"k.jpg\"/>", "box", "red", "")},
      {"n P Kim blob:x k.jpg 1", imageNode("n", "Kim", "Kim", "image", "k.jpg", "")},
      {"n P Kim about:blank javascript:x 2",
       imageNode("n", "Kim", "Kim", "circularImage", "javascript:x", "")},
      // Addresses that stay, byte for byte.
      {"n P Kim %%6Aavascript:",
       categoryNode("n", "Kim", "<u>Kim</u>", "box", "red", "%%6Aavascript:")},
      {"n P Kim \x01HTTPS://x.test/",
       categoryNode("n", "Kim", "<u>Kim</u>", "box", "red", "\\x01HTTPS://x.test/")},
      {"n P Kim \xED\x95\x9C\xEA\xB5\xAD:1.html k.jpg 1",
       imageNode("n", "Kim", "<u>Kim</u>", "image", "k.jpg", "\xED\x95\x9C\xEA\xB5\xAD:1.html")},
  };
  for (const auto& c : kCases) EXPECT_EQ(statementsFor(head + c.line), c.statement) << c.line;
}

// The ends are fixed, so a list used with this must link a to b.
std::string edge(const char* label, const char* title, const char* arrows) {
  return std::string("\t\tedgesArray.push({\n\t\t\tfrom: 'a',\n\t\t\tto: 'b',\n\t\t\tlabel: '") +
         label + "',\n\t\t\ttitle: '" + title + "',\n\t\t\tarrows: '" + arrows + "',\n\t\t});\n\n";
}

// Option 1 leaves the tooltip empty for a "null" alias, whereas 2 and 3 write the word into the
// label. Option 9 acts as 1. The alias al_x keeps its underscore, since only node labels have
// theirs turned into spaces.
TEST(EdgeStatementTest, LabelTitleAndArrowsByRelation) {
  // The relations come last so that each case can add its own lines, even two of them; the link
  // before them names a relation not yet read.
  const std::string head = "#CLASS\nP navy\n#NODE\na P A\nb P B\n#LINK\na b r\n#RELATION\n";
  const struct {
    const char* relation;
    std::string statement;
  } kCases[] = {
      {"r null", edge("r", "", "to")},
      {"r al line 0", edge("", "r", "")},
      {"r al both 1", edge("r", "al", "from,to")},
      {"r al moving-arrows 2", edge("al", "r", "middle,to")},
      {"r null inverse 2", edge("null", "r", "from")},
      {"r al arrow 3", edge("r(al)", "r", "to")},
      {"r null Line 3", edge("r(null)", "r", "to")},
      {"r al_x to 9", edge("r", "al_x", "to")},
      {"r <b>&</b> both 1", edge("r", "&lt;b&gt;&amp;&lt;/b&gt;", "from,to")},
      {"r al both 1\nr other line 0", edge("r", "al", "from,to")},  // first of the name wins
  };
  for (const auto& c : kCases) {
    const std::string section = statementsFor(head + c.relation + "\n");
    // Nodes are written before edges and there is one link, so the rest of the text is exactly one
    // statement. Were there no edge, substr would throw and fail the test.
    EXPECT_EQ(section.substr(section.find("\t\tedgesArray")), c.statement) << c.relation;
  }
}

// edgeRest compares with the lowercase "sequence", so this also shows that the capital in the list
// file does not matter. Option 0 leaves the label empty and puts the relation's name in the
// tooltip.
TEST(EdgeStatementTest, SequenceEdge) {
  const std::string section = statementsFor(
      "#CLASS\nP navy\n#NODE\na P A\nb P B\n#RELATION\nr al Sequence 0\n#LINK\na b r\n");
  EXPECT_EQ(section.substr(section.find("\t\tedgesArray")),
            "\t\tedgesArray.push({\n\t\t\tfrom: 'a',\n\t\t\tto: 'b',\n\t\t\tlabel: '',\n"
            "\t\t\ttitle: 'r',\n\t\t\tarrows: 'to',\n\t\t\twidth: 8,\n"
            "\t\t\tcolor: { color: 'orange', highlight: 'gold', opacity: 1.0 },\n"
            "\t\t\tsmooth: {\n\t\t\t\ttype: 'cubicBezier',\n\t\t\t\tforceDirection: 'vertical',\n"
            "\t\t\t\troundness: 0,\n\t\t\t},\n\t\t});\n\n");
}

}  // namespace
}  // namespace tovrel
