#include "listfile/reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "listfile/model_text.h"

namespace tovrel {
namespace {

// The model of `text`. Its fields point into the text, so a copy of each text read is kept
// until the tests end.
GraphModel read(std::string_view text) {
  static std::deque<std::string> texts;
  GraphModel model;
  const std::optional<Notice> notice = readListFile(texts.emplace_back(text), "list.lst", model);
  EXPECT_FALSE(notice) << notice->title << " " << notice->issue;
  return model;
}

std::optional<Notice> noticeFor(std::string_view text, std::string_view path = "list.lst") {
  GraphModel model;
  return readListFile(text, path, model);
}

TEST(ReaderTest, WorkedExample) {
  const GraphModel model = read(
      "#PROJECT\nsample family graph\n#CLASS\nPerson red box\nPlace\n#RELATION\n"
      "bornIn birthplace arrow 3\nparentOf null sequence 0\n#NODE\n"
      "p1 Person Hong_Gildong pages/hong.html\np2 Person Hong_Pan\n"
      "c1 Place Seoul null pictures/seoul.jpg 2\n#LINK\np2 p1 parentOf\np1 c1 bornIn\n#END\n");
  ASSERT_EQ(model.category.size(), 2u);
  EXPECT_EQ(model.text(model.category[0].color), "red");
  EXPECT_EQ(model.text(model.category[0].shape), "box");
  EXPECT_EQ(model.text(model.category[1].color), "navy");
  EXPECT_EQ(model.text(model.category[1].shape), "ellipse");
  ASSERT_EQ(model.relation.size(), 2u);
  EXPECT_EQ(model.text(model.relation[0].alias), "birthplace");
  EXPECT_EQ(model.text(model.relation[0].arrow), "to");
  EXPECT_EQ(model.text(model.relation[0].option), "3");
  EXPECT_EQ(model.text(model.relation[1].arrow), "sequence");
  ASSERT_EQ(model.nodes.size(), 3u);
  EXPECT_EQ(model.text(model.nodes[0].url1), "pages/hong.html");
  EXPECT_EQ(model.text(model.nodes[0].url3), "null");
  EXPECT_EQ(model.text(model.nodes[1].url1), "null");
  EXPECT_EQ(model.text(model.nodes[1].option), "1");
  EXPECT_EQ(model.text(model.nodes[2].url3), "pictures/seoul.jpg");
  EXPECT_EQ(model.text(model.nodes[2].option), "2");
  ASSERT_EQ(model.links.size(), 2u);
  EXPECT_EQ(model.text(model.links[1].source), "p1");
  EXPECT_EQ(model.text(model.links[1].target), "c1");
  EXPECT_EQ(model.text(model.links[1].relation), "bornIn");
}

TEST(ReaderTest, HeaderNamesSectionByFirstWordFoundAfterFullUpperCasing) {
  const struct {
    const char* header;
    size_t classes, nodes;  // what the data line "a b c" becomes
  } kCases[] = {
      {"#classes", 1, 0},
      {"#Class list", 1, 0},
      {"#CLASS:", 1, 0},
      {"  #class\t", 1, 0},
      {"#Linked nodes", 0, 1},  // NODE is searched before LINK
      {"#Legend", 0, 0},        // holds END
      {"#project classes", 0, 0},
      {"#cla\xC5\xBFs", 1, 0},          // long s upper-cases to S
      {"#\xEF\xAC\x81xed node", 0, 1},  // ligature fi, then NODE
      {"#l\xC4\xB1nk", 0, 0},           // dotless i makes LINK
      {"#nodes\xE3\x80\x80list", 0, 1},
  };
  for (const auto& c : kCases) {
    const GraphModel model = read(std::string(c.header) + "\na b c\n");
    EXPECT_EQ(model.category.size(), c.classes) << c.header;
    EXPECT_EQ(model.nodes.size(), c.nodes) << c.header;
  }
}

TEST(ReaderTest, HeaderNamingNoSectionStopsWithUpperCasedHeader) {
  const struct {
    const char* text;
    const char* issue;
  } kCases[] = {
      {"#CLASS\nPerson\n#Notes\n#NODE\n", "#NOTES"},
      {"#stra\xC3\x9F"
       "e\n",
       "#STRASSE"},
      {"  #it's \\ here \n", "#IT'S \\ HERE"},
      {"##\n", "##"},
  };
  for (const auto& c : kCases) {
    const std::optional<Notice> notice = noticeFor(c.text);
    ASSERT_TRUE(notice) << c.text;
    EXPECT_EQ(notice->title, "Syntax Error!");
    EXPECT_EQ(notice->issue, c.issue);
    EXPECT_EQ(notice->message, "invalid Section name");
  }
}

TEST(ReaderTest, UndecodableFileGivesEncodingNoticeWithForwardSlashes) {
  for (const char* text : {"#CLASS\nPerson \xFF\n", "\xFF\xFE#\0C\0", "#Notes\n\xC0\xAF\n",
                           "#CLASS\nKim \xB1\xE8\n"}) {
    const std::optional<Notice> notice = noticeFor(text, "C:\\maps\\family.lst");
    ASSERT_TRUE(notice) << text;
    EXPECT_EQ(notice->title, "Encoding Error!");
    EXPECT_EQ(notice->issue, "C:/maps/family.lst");
    EXPECT_EQ(notice->message, "enconding is Not UTF-8");
  }
}

TEST(ReaderTest, Utf8ByteOrderMarkIsSkippedButNotElsewhere) {
  EXPECT_EQ(read("\xEF\xBB\xBF#CLASS\nPerson\n").category.size(), 1u);
  // Later in the file U+FEFF is an ordinary character: this line is data, not a header.
  const GraphModel model = read("#CLASS\n\xEF\xBB\xBF#NODE\n");
  ASSERT_EQ(model.category.size(), 1u);
  EXPECT_EQ(model.text(model.category[0].name), "\xEF\xBB\xBF#NODE");
}

TEST(ReaderTest, LineEndsAndWhiteSpace) {
  const GraphModel model = read(
      "#CLASS\r\nA\tred\r#CLASS\rB  \xE3\x80\x80 blue\n\xC2\xA0\xE2\x80\x83"
      "C\xE2\x80\xA8green\xC2\x85\v\f\x1C\n D\xEF\xBB\xBF"
      "E\n");
  ASSERT_EQ(model.category.size(), 4u);
  EXPECT_EQ(model.text(model.category[0].color), "red");
  EXPECT_EQ(model.text(model.category[1].color), "blue");
  EXPECT_EQ(model.text(model.category[2].name), "C");
  EXPECT_EQ(model.text(model.category[2].color), "green");
  EXPECT_EQ(model.text(model.category[2].shape), "ellipse");
  EXPECT_EQ(model.text(model.category[3].name),
            "D\xEF\xBB\xBF"
            "E");  // U+FEFF is not white space
}

TEST(ReaderTest, LinesSkippedOrIgnored) {
  const GraphModel model = read(
      "before any header\n#CLASS\nX\n\xED\x95\x9C\n #\n\n   \n#NODE\nn1 A\nn2 A Two\n"
      "#END\nn3 A Three\n#Linked NODES\nn4 A Four\n#LINK\nn1 n2\nn1 n2 knows extra words\n");
  EXPECT_TRUE(model.category.empty());  // single characters are ignored
  ASSERT_EQ(model.nodes.size(), 2u);    // two-word NODE line skipped, END ignores data
  EXPECT_EQ(model.text(model.nodes[0].id), "n2");
  EXPECT_EQ(model.text(model.nodes[1].id), "n4");
  ASSERT_EQ(model.links.size(), 1u);
  EXPECT_EQ(model.text(model.links[0].relation), "knows");
}

TEST(ReaderTest, SurplusWordsAreIgnoredAndNullKeepsAPlace) {
  const GraphModel model = read(
      "#CLASS\nP red box extra\n#RELATION\nr a both 2 extra\n#NODE\n"
      "n P L null pic.png 0 extra more\n");
  EXPECT_EQ(model.text(model.category[0].shape), "box");
  EXPECT_EQ(model.text(model.relation[0].option), "2");
  EXPECT_EQ(model.text(model.nodes[0].url1), "null");
  EXPECT_EQ(model.text(model.nodes[0].url3), "pic.png");
  EXPECT_EQ(model.text(model.nodes[0].option), "0");
}

TEST(ReaderTest, RelationDefaultsAndArrowKeywords) {
  const GraphModel model = read("#RELATION\nknows\n");
  EXPECT_EQ(model.text(model.relation[0].alias), "null");
  EXPECT_EQ(model.text(model.relation[0].arrow), "to");
  EXPECT_EQ(model.text(model.relation[0].option), "1");

  const struct {
    const char* keyword;
    const char* arrow;
  } kArrows[] = {
      {"line", ""},
      {"both", "from,to"},
      {"moving-arrows", "middle,to"},
      {"inverse", "from"},
      {"sequence", "sequence"},
      {"Sequence", "sequence"},
      {"SEQUENCE", "sequence"},
      {"arrow", "to"},
      {"Line", "to"},
      {"BOTH", "to"},
      {"Inverse", "to"},
      {"sequEnce", "to"},
  };
  for (const auto& c : kArrows) EXPECT_EQ(arrowFor(c.keyword), c.arrow) << c.keyword;
}

TEST(ReaderTest, QuotesInDataBecomeAt) {
  const GraphModel model = read("#NODE\nk'1 P'x Kim's_house\n");
  EXPECT_EQ(model.text(model.nodes[0].id), "k@1");
  EXPECT_EQ(model.text(model.nodes[0].category), "P@x");
  EXPECT_EQ(model.text(model.nodes[0].label), "Kim@s_house");
}

TEST(ReaderTest, EmptyFilesGiveEmptyModels) {
  for (const char* text : {"", "\n\r\n", "#CLASS\n#NODE\n#LINK\n", "\xEF\xBB\xBF"}) {
    const GraphModel model = read(text);
    EXPECT_TRUE(model.category.empty() && model.relation.empty() && model.nodes.empty() &&
                model.links.empty());
  }
}

// A large file is read in two parts at once; wherever the second part starts, the model is
// the one a reading from start to end gives.
TEST(ReaderTest, ReadingInPartsGivesTheSameModelAtEverySplit) {
  const char* const kTexts[] = {
      "\xEF\xBB\xBF#CLASS\r\nP red box\r\nQ'x\r\n#RELATION\r\nr'1 a'b b'oth 2\r\ns\r\n"
      "#NODE\r\nn1 P L'1 u'1 i'1 0\r\nn2 Q'x L_2\r\n\r\nn3 P\r\n#LINK\r\nn1 n2 r'1\r\n",
      "#PROJECT\rx y z\r#NODE\rn1 P A\rn'2 P B'\r#CLASS\rP\r#LINK\rn1 n'2 r "
      "x\r#RELATION\rr\r#END\rz z z\r",
      "#NODE\nn1 P \xE3\x80\x80"
      "A\nn2\xE2\x80\x83"
      "P B\n#Link list\nn1 n2 r\n#Notes\nn2 n1 r\n",
      "#CLASS\nP\n#NODE\nn1 P A\nn2 P \xC3\x28\n#LINK\nn1 n2 r\n",
  };
  for (const std::string_view text : kTexts) {
    const std::string whole = readingInParts(text, "p\\l.lst", text.size());
    for (size_t split = 0; split <= text.size(); ++split) {
      EXPECT_EQ(readingInParts(text, "p\\l.lst", split), whole) << "split at " << split << " of:\n"
                                                                << text;
    }
  }
}

}  // namespace
}  // namespace tovrel
