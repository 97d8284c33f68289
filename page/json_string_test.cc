#include "page/json_string.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tovrel {
namespace {

// Whatever a list file holds comes back as the same text through a JSON reader, and nothing
// of it can end or change the script the JSON stands in.
TEST(JsonStringTest, AnyTextComesBackAndStaysInsideTheScript) {
  const char* kTexts[] = {
      "Hong_Gildong",
      "\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99 \xE3\x80\x80 \xF0\x9F\x8C\xB3",
      "\"quoted\" \\ back\\slash /",
      "</script><img src=x onerror=alert(1)>",
      "<!-- -->",
      "a & b",
      "tab\there\nline\r\x01\x1F\x7F",
      "a\xE2\x80\xA8"
      "b\xE2\x80\xA9"
      "c",
      "",
  };
  for (const std::string text : kTexts) {
    std::string json;
    appendJsonString(text, json);
    const nlohmann::json read = nlohmann::json::parse(json);
    ASSERT_TRUE(read.is_string()) << json;
    EXPECT_EQ(read.get<std::string>(), text) << json;
    for (const char* unsafe : {"<", ">", "&", "\n", "\r", "\t", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
      EXPECT_EQ(json.find(unsafe), std::string::npos) << json << " holds " << unsafe;
    }
  }
}

}  // namespace
}  // namespace tovrel
