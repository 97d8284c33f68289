#include "serve/live/show/sendable_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/draw_graph.h"

namespace tovrel {
namespace {

const PageSettings kSettings{Edition::kSecond, "http://localhost:8213"};

TEST(SendablePageTest, DataAddressesHoldTheBytesInBase64WithTheirType) {
  const struct {
    const char* name;
    std::string bytes;
    const char* address;
  } kCases[] = {
      {"a.png", "", "data:image/png;base64,"},
      {"a.JPG", "f", "data:image/jpeg;base64,Zg=="},
      {"x/y.gif", "fo", "data:image/gif;base64,Zm8="},
      {"s.svg", "foo", "data:image/svg+xml;base64,Zm9v"},
      {"b.webp", "foob", "data:image/webp;base64,Zm9vYg=="},
      {"c.png", std::string("\0\xff\x80", 3), "data:image/png;base64,AP+A"},
  };
  for (const auto& c : kCases) EXPECT_EQ(dataAddress(c.name, c.bytes), c.address) << c.name;
}

// The text with `from` replaced by `to`, which must be there.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The page to send is tovrel2's page but for the library, which it holds, the preview
// picture's meta, and the pictures beside the list file, which it shows from data: addresses.
// What it does not hold, an address elsewhere, stays as it is.
TEST(SendablePageTest, ThePageHoldsItsLibraryAndPicturesAndNothingOfTheServer) {
  const std::string list =
      "#CLASS\nPerson red box\n#NODE\n"
      "p1 Person Hong pages/hong.html pictures/seoul.jpg 0\n"  // the tooltip shows it
      "p2 Person Kim null pictures/a%20b&c.png 2\n"            // drawn, in a circle
      "p3 Person Lee null https://example.org/far.jpg 1\n"     // not beside the list file
      "p4 Person Park null pictures/seoul.jpg 1\n";
  const MadePage made = makePageParts(list, "maps/family.lst", kSettings);
  SentMaterial material;
  material.assetBase = kSettings.assetBase;
  material.visScript = "var vis = { s: '</script><!--' };";
  material.visStyle = ".vis-network { outline: none; }";
  const std::string seoul = "data:image/jpeg;base64,U0VPVUw=", kim = "data:image/png;base64,S0lN";
  material.pictures = {{"pictures/seoul.jpg", seoul}, {"pictures/a%20b&c.png", kim}};
  const std::string sent = sendablePage(made.bytes, material);

  std::string head = made.bytes.substr(0, made.sectionBegin);
  head = replaced(
      head,
      "\t<meta property='og:image' content='http://localhost:8213/Graph/vis/img/tovrel.jpg'/>\n",
      "");
  head = replaced(
      head,
      "\t<script type='text/javascript' "
      "src='http://localhost:8213/Graph/vis/dist/vis.js'></script>",
      "\t<script type='text/javascript'>\nvar vis = { s: '<\\/script><\\!--' };\n\t</script>");
  head = replaced(head,
                  "\t<link href='http://localhost:8213/Graph/vis/dist/vis.css' rel='stylesheet' "
                  "type='text/css' />",
                  "\t<style type='text/css'>\n.vis-network { outline: none; }\n\t</style>");
  head = replaced(head,
                  "\t<link href='http://localhost:8213/Graph/vis/dist/vis-network.min.css' "
                  "rel='stylesheet' type='text/css'/>\n",
                  "");
  std::string section(made.section());
  section = replaced(section, "title: '<img src=\"pictures/seoul.jpg\"/>'",
                     "title: '<img src=\"" + seoul + "\"/>'");
  section = replaced(section, "image: 'pictures/a%20b&c.png'", "image: '" + kim + "'");
  section = replaced(section, "image: 'pictures/seoul.jpg'", "image: '" + seoul + "'");
  EXPECT_EQ(sent, head + section + made.bytes.substr(made.sectionEnd));
  EXPECT_EQ(sent.find("localhost"), std::string::npos);
  EXPECT_NE(sent.find("image: 'https://example.org/far.jpg'"), std::string::npos);
}

// A page without pictures or with faults (the notice and error graphs) keeps its graph
// section byte for byte.
TEST(SendablePageTest, TheGraphSectionIsThePagesOwn) {
  for (const std::string list : {"", "#CLASS\n#Notes\n", "#NODE\na X y pictures/p.png\n"}) {
    const MadePage made = makePageParts(list, "f.lst", kSettings);
    const std::string sent = sendablePage(made.bytes, {kSettings.assetBase, "v", "s", {}});
    EXPECT_NE(sent.find(made.section()), std::string::npos) << list;
    EXPECT_TRUE(sent.ends_with("</html>\n"));
  }
}

}  // namespace
}  // namespace tovrel
