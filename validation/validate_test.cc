#include "validation/validate.h"

#include <gtest/gtest.h>

#include "listfile/reader.h"
#include "validation/error_graph.h"

namespace tovrel {
namespace {

std::vector<ErrorEntry> findingsFor(std::string_view listText) {
  GraphModel model;
  EXPECT_FALSE(readListFile(listText, "list.lst", model));
  std::vector<ErrorEntry> errors;
  const bool valid = validate(model, errors);
  EXPECT_EQ(valid, errors.empty());
  return errors;
}

std::string describe(const std::vector<ErrorEntry>& errors) {
  std::string text;
  for (const ErrorEntry& e : errors)
    text += e.id + " " + e.wrong + " " + e.message + " " + e.shape + "\n";
  return text;
}

TEST(ValidateTest, ConsistentModelsHaveNoFindings) {
  EXPECT_TRUE(findingsFor("").empty());
  EXPECT_TRUE(
      findingsFor("#CLASS\nP navy\nP blue\n#RELATION\nr null\nr null\n#NODE\nb P x\nB P x\na P x\n"
                  "#LINK\nb B r\n")
          .empty());
}

TEST(ValidateTest, AllSixChecksInOrderNumberedAcrossChecks) {
  const std::vector<ErrorEntry> errors = findingsFor(
      "#CLASS\nP navy\n#RELATION\nr null\n#NODE\n"
      "p1 P x\nz P Kim's_house\np1 P y\nb Q a@b\nb P y\nB P y\np1 P y\n"
      "#LINK\np1 ghost nope\nnone p1 r\nlost1 lost2 gone\n");
  EXPECT_EQ(describe(errors),
            "1 b ID is not unique star\n"
            "2 p1 ID is not unique star\n"
            "3 p1 ID is not unique star\n"
            "4 Kim@s_house invalid label square\n"
            "5 a@b invalid label square\n"
            "6 Q invalid Class name triangle\n"
            "7 nope invalid Relation name box\n"
            "8 gone invalid Relation name box\n"
            "9 none invalid Source name ellipse\n"
            "10 lost1 invalid Source name ellipse\n"
            "11 ghost invalid Target name ellipse\n"
            "12 lost2 invalid Target name ellipse\n");
}

TEST(ValidateTest, RepeatedIdsComeInCodePointOrder) {
  const std::vector<ErrorEntry> errors = findingsFor(
      "#CLASS\nP navy\n#NODE\n\xED\x95\x9C P x\nb P x\nB P x\na P x\nb P x\n"
      "\xED\x95\x9C P x\nB P x\na P x\n");
  EXPECT_EQ(describe(errors),
            "1 B ID is not unique star\n"
            "2 a ID is not unique star\n"
            "3 b ID is not unique star\n"
            "4 \xED\x95\x9C ID is not unique star\n");
}

TEST(ErrorGraphTest, HubWithOneNodeAndEdgePerFinding) {
  PageStream page;
  writeErrorGraph(page, findingsFor("#CLASS\nP navy\n#NODE\nn Pers'on Kim\n"));
  EXPECT_EQ(page.buffer,
            "\t\tnodesArray.push({\n"
            "\t\t\tid: 'Error',\n"
            "\t\t\tlabel: 'Syntax Error!',\n"
            "\t\t\tshape: 'circle',\n"
            "\t\t\tcolor: {background: 'white', border: 'red'}\n"
            "\t\t});\n\n"
            "\t\tnodesArray.push({\n"
            "\t\t\tid: '1',\n"
            "\t\t\tlabel: 'Pers@on',\n"
            "\t\t\tshape: 'triangle'\n"
            "\t\t});\n\n"
            "\t\tedgesArray.push({\n"
            "\t\t\tfrom: 'Error',\n"
            "\t\t\tto: '1',\n"
            "\t\t\tlabel: 'invalid Class name',\n"
            "\t\t\tarrows: ''\n"
            "\t\t});\n\n");
}

}  // namespace
}  // namespace tovrel
