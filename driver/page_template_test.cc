#include "driver/page_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/page_template_text.h"

namespace tovrel {
namespace {

std::string emptyPage(Edition edition, std::string_view assetBase) {
  PageStream page;
  const PageSettings settings{edition, assetBase};
  writePageHead(page, settings);
  writePageTail(page, settings);
  return page.buffer;
}

TEST(PageTemplateTest, EditionsDifferOnlyInHeightAndButtons) {
  const std::string second = emptyPage(Edition::kSecond, "http://x");
  const std::string first = emptyPage(Edition::kFirst, "http://x");
  EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 127);
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 109);
  EXPECT_NE(second.find("\n\t\t\theight: 90%;\n"), std::string::npos);
  EXPECT_NE(first.find("\n\t\t\theight:100%;\n"), std::string::npos);
  EXPECT_NE(second.find("btn-Vertical"), std::string::npos);
  EXPECT_EQ(first.find("btn-"), std::string::npos);
  EXPECT_EQ(first.find("draw();\n\t\t};"), std::string::npos);
}

TEST(PageTemplateTest, AssetBaseGoesBeforeEachOfTheFourAssets) {
  const std::string page = emptyPage(Edition::kSecond, "https://assets.example:9");
  for (const char* asset : {"/Graph/vis/img/tovrel.jpg'", "/Graph/vis/dist/vis.js'",
                            "/Graph/vis/dist/vis.css'", "/Graph/vis/dist/vis-network.min.css'"}) {
    EXPECT_NE(page.find(std::string("'https://assets.example:9") + asset), std::string::npos)
        << asset;
  }
  EXPECT_EQ(page.find(kAssetBaseMark), std::string::npos);
}

TEST(PageTemplateTest, StartsWithByteOrderMarkAndHasNoCarriageReturn) {
  const std::string page = emptyPage(Edition::kFirst, "http://x");
  EXPECT_TRUE(page.starts_with("\xEF\xBB\xBF<!--"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_EQ(page.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace tovrel
