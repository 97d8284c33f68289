/*
 * Checks the index pages by searching the finished HTML for fragments, and pagesIn by running it
 * on a temporary folder filled for the purpose. The page tests cover escaping, the address of each
 * link and the wording in both languages. Because they compare exact markup, a change of spacing
 * or attribute order in the builders shows up here as well.
 */
#include "serve/http/index_page.h"

#include <fstream>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

TEST(IndexPage, LinksEveryPageWithNamesEscaped) {
  // The second folder's name holds all five characters that htmlEscaped replaces, and the third
  // has no pages, to bring out the message for that.
  const PageFolder folders[] = {
      {"maps", {"family.htm", "가족 지도.htm"}},
      {"<script>alert('x')</script>&\"", {"a<b>&'\".htm"}},
      {"empty", {}},
  };
  const std::string page = indexPage(folders, Language::kEnglish);
  EXPECT_NE(page.find("<a href=\"/pages/maps/family.htm\">family.htm</a>"), std::string::npos);
  // Each Hangul syllable is three bytes in UTF-8, so the first becomes %EA%B0%80, and the space
  // %20; the visible text keeps the characters themselves.
  EXPECT_NE(page.find("<a href=\"/pages/maps/%EA%B0%80%EC%A1%B1%20%EC%A7%80%EB%8F%84.htm\">"
                      "가족 지도.htm</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<h2>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;</h2>"),
            std::string::npos);
  // Starts at the > that ends the link's opening tag, so it matches the visible text and not the
  // address, where the same name is percent-encoded.
  EXPECT_NE(page.find(">a&lt;b&gt;&amp;&#39;&quot;.htm</a>"), std::string::npos);
  // Searched for in the whole page, which has no script or b element of its own: a hit could only
  // be a name that went in unescaped.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<h2>empty</h2>\n<p>No page in this folder yet.</p>"), std::string::npos);
}

// The pages speak the reader's language, which the browser gives.
TEST(IndexPage, PagesAreInTheReadersLanguage) {
  const PageFolder folders[] = {{"empty", {}}};
  const std::string names[] = {"family.htm"};
  // Each case builds its page as the table is initialized and lists fragments that must all occur
  // in it. The cases without folders bring out the message for none, the one with "empty" that for
  // a folder without pages.
  const struct {
    Language language;
    std::string page;
    std::vector<std::string> said;
  } kCases[] = {
      {Language::kEnglish,
       indexPage({}, Language::kEnglish),
       {"<html lang=\"en\">", "<p>No folder of pages is served. Start tovrel-serve with folders",
        " for the pages of tovrel2 and tovrel1: <a href="}},
      {Language::kKorean,
       indexPage({}, Language::kKorean),
       {"<html lang=\"ko\">", "<p>내보내는 페이지 폴더가 없습니다.", "페이지가 쓰는 라이브러리, "}},
      {Language::kKorean,
       indexPage(folders, Language::kKorean),
       {"<h2>empty</h2>\n<p>이 폴더에는 아직 페이지가 없습니다.</p>"}},
      {Language::kKorean,
       livePagesIndex("/live/x/", names, Language::kKorean),
       {"<title>tovrel-serve: 실시간 페이지</title>", "<h1>실시간 페이지</h1>",
        "<a href=\"/live/x/family.htm\">family.htm</a>"}},
      {Language::kEnglish,
       livePagesIndex("/live/x/", names, Language::kEnglish),
       {"<title>tovrel-serve: live pages</title>", "<h1>Live pages</h1>"}},
  };
  for (const auto& c : kCases) {
    for (const std::string& said : c.said) EXPECT_NE(c.page.find(said), std::string::npos) << said;
  }
}

TEST(IndexPage, TheLivePagesListLinksEachUnderItsSecretAddress) {
  const std::string names[] = {"family.htm", "a<b>.htm"};
  const std::string page = livePagesIndex("/live/0123abcd/", names, Language::kEnglish);
  EXPECT_NE(page.find("<a href=\"/live/0123abcd/family.htm\">family.htm</a>"), std::string::npos);
  // The same name in its two forms: percent-encoded in the address, as character references in the
  // text.
  EXPECT_NE(page.find("<a href=\"/live/0123abcd/a%3Cb%3E.htm\">a&lt;b&gt;.htm</a>"),
            std::string::npos);
}

TEST(PagesIn, ListsTheServablePagesOfTheFolderItself) {
  const TempFolder folder;
  const std::filesystem::path& dir = folder.path;
  // A directory with the name of a page, which must not be listed.
  std::filesystem::create_directories(dir / "sub.htm");
  std::filesystem::create_directories(dir / "inner");
  // Of these only b.htm and a.HTML are expected: the ending counts in capitals too, while another
  // type, a leading dot and a file one level down are left out.
  for (const char* name : {"b.htm", "a.HTML", "c.lst", ".hidden.htm", "inner/deep.htm"}) {
    std::ofstream(dir / name) << "x";
  }
  std::ofstream(dir / std::u8string(u8"가족.htm")) << "x";
  // In byte order, the Hangul name comes last, as its first byte is 0xEA.
  EXPECT_EQ(pagesIn(dir), (std::vector<std::string>{"a.HTML", "b.htm", "가족.htm"}));

  // A link is listed when asking for it gives a page: not one that leads out of the folder,
  // nor one to a file that is no page. (Links need a privilege on Windows.)
  const TempFolder outside;
  std::ofstream(outside / "page.htm") << "x";
  std::error_code error;
  for (const auto& [link, target] :
       {std::pair{"alias.htm", dir / "b.htm"}, std::pair{"out.htm", outside / "page.htm"},
        std::pair{"list.htm", dir / "c.lst"}, std::pair{"gone.htm", dir / "missing.htm"}}) {
    // After the first failure no more links are tried, since a later success would clear `error`
    // and let the check below run with a link lacking. A target that does not exist, as for
    // gone.htm, is no failure here.
    if (!error) std::filesystem::create_symlink(target, dir / link, error);
  }
  if (!error) {
    // Of the four links only alias.htm joins the list, under its own name rather than that of
    // b.htm.
    EXPECT_EQ(pagesIn(dir), (std::vector<std::string>{"a.HTML", "alias.htm", "b.htm", "가족.htm"}));
  }
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_EQ(pagesIn(dir / "missing"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tovrel
