/*
 * Checks renders of real files in a temporary folder against the converter's own functions, so
 * that the live page and the written page cannot drift apart. Further tests cover the notices for
 * a list file that cannot be read, the place and form of the inserted script, and when a legend is
 * given. Expected pages come from makePage with the same path and settings as the render.
 */
#include "serve/live/show/live_render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "driver/draw_graph.h"
#include "serve/live/show/live_script.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

const PageSettings kSettings{Edition::kSecond, "http://localhost:8213"};

class LiveRenderTest : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    return writeIn(folder_, name, text);
  }

  // Must be declared before dir_, which refers to its path: members are initialised in the order
  // of declaration. GoogleTest makes a new fixture for each test, so no test sees the files of
  // another.
  TempFolder folder_;
  const fs::path& dir_ = folder_.path;
};

TEST_F(LiveRenderTest, PageIsTheConvertersAndSectionItsMiddle) {
  const struct {
    std::string name, text;
    size_t findings;  // that the page's error graph shows
  } kLists[] = {
      {"good.lst", "#CLASS\nPerson\n#RELATION\nknows\n#NODE\na Person Alice\n#LINK\na a knows\n",
       0},
      {"faulty.lst", "#NODE\na X\n#LINK\na b r\n#END\n", 3},
      {"bad-header.lst", "#CLASS\n#KINDS\n", 1},
      {"empty.lst", "", 0},
  };
  // The faulty list names a class, a node and a relation that it never defines, hence its three
  // findings. Lists with findings are still drawn, as an error or notice graph, and so is the
  // empty one.
  for (const auto& list : kLists) {
    const std::string path = write(list.name, list.text);
    const LiveRender render = renderListFile(path, kSettings);
    ASSERT_TRUE(render.drawn) << list.name;
    EXPECT_EQ(render.page, makePage(list.text, path, kSettings)) << list.name;
    EXPECT_EQ(render.findings.size(), list.findings) << list.name;
    PageStream head, tail;
    writePageHead(head, kSettings);
    writePageTail(tail, kSettings);
    // The section must be exactly what lies between head and tail; a byte lost or doubled at
    // either seam fails here.
    EXPECT_EQ(head.buffer + render.section + tail.buffer, render.page) << list.name;
  }
}

TEST_F(LiveRenderTest, AMissingListFileIsANoticeNamingIt) {
  const LiveRender render = renderListFile((dir_ / "family.lst").string(), kSettings);
  EXPECT_FALSE(render.drawn);
  EXPECT_EQ(render.notice, "family.lst was removed or renamed");
  // A folder exists but cannot be read as a list file, so the notice is the reader's message and
  // not "removed or renamed". Searching backwards from position 0 tests only the start of the
  // text.
  EXPECT_EQ(renderListFile(dir_.string(), kSettings).notice.rfind("cannot read list file: '", 0),
            0u);
}

TEST_F(LiveRenderTest, TheScriptGoesOnceBeforeTheLastBodyEnd) {
  const Envelope start{.version = 7,
                       .kind = EnvelopeKind::kGraph,
                       .findings = R"({"total":0,"rows":[]})",
                       .legend = kNoLegend,
                       .list = "family.lst"};
  // Two body ends, the last inside a comment: the search goes by text alone and takes the last one
  // wherever it stands.
  const std::string page = "<body>a</body>\n<!-- </body> -->\n</html>\n";
  const std::string live = withLiveScript(page, start);
  const std::string script = liveScript(start);
  EXPECT_EQ(live, "<body>a</body>\n<!-- " + script + "</body> -->\n</html>\n");
  // The start, as one statement on the script's first line.
  const std::string first = "<script type='text/javascript'>\nvar tovrelLiveState = ";
  ASSERT_TRUE(script.starts_with(first)) << script.substr(0, 200);
  const size_t end = script.find(";\n", first.size());
  ASSERT_NE(end, std::string::npos);
  // What stands between the "=" and the first ";" at a line's end must parse as the envelope
  // itself.
  EXPECT_EQ(nlohmann::json::parse(script.substr(first.size(), end - first.size())),
            nlohmann::json::parse(encodeEnvelope(start)));
  // The script file ends the element only where liveScript does.
  EXPECT_EQ(script.find("</"), script.size() - std::string_view("</script>\n").size());
  EXPECT_EQ(withLiveScript("no body", start), "no body" + liveScript(start));
}

// The legend goes with a graph that the page draws, not with the error or notice graph.
TEST_F(LiveRenderTest, TheLegendIsThatOfAValidGraph) {
  const std::string good =
      write("good.lst",
            "#CLASS\nPerson red box\n#RELATION\nknows\n#NODE\na Person A\n#LINK\na a knows\n");
  EXPECT_EQ(renderListFile(good, kSettings).legend,
            R"({"classes":[{"name":"Person","color":"red","shape":"box","count":1}],)"
            R"("relations":[{"name":"knows","alias":"null","arrow":"to","option":"1","count":1}],)"
            R"("nodeClass":[0],"edgeRelation":[0]})");
  // Both lists have findings, so the render keeps the empty legend it started with.
  EXPECT_EQ(renderListFile(write("faulty.lst", "#NODE\na X\n"), kSettings).legend, kNoLegend);
  EXPECT_EQ(renderListFile(write("bad.lst", "#KINDS\n"), kSettings).legend, kNoLegend);
}

}  // namespace
}  // namespace tovrel
