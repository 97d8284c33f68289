#include "listfile/notice.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(NoticeTest, TwoNodesJoinedByTheMessageWithValuesEscaped) {
  PageStream page;
  criticalError(page, {"Syntax Error!", "#KIM'S \\ NOTES", "invalid Section name"});
  EXPECT_EQ(page.buffer,
            "\t\tnodesArray.push({\n"
            "\t\t\tid: 'Subject',\n"
            "\t\t\tlabel: 'Syntax Error!',\n"
            "\t\t\tshape: 'circle',\n"
            "\t\t\tcolor: {background: 'white', border: 'red'}\n"
            "\t\t});\n\n"
            "\t\tnodesArray.push({\n"
            "\t\t\tid: 'Object',\n"
            "\t\t\tlabel: '#KIM\\'S \\\\ NOTES',\n"
            "\t\t\tshape: 'box'\n"
            "\t\t});\n\n"
            "\t\tedgesArray.push({\n"
            "\t\t\tfrom: 'Subject',\n"
            "\t\t\tto: 'Object',\n"
            "\t\t\tlabel: 'invalid Section name',\n"
            "\t\t\tarrows: ''\n"
            "\t\t});\n\n");
}

}  // namespace
}  // namespace tovrel
