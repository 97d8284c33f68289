/*
 * Checks encodeEnvelope by parsing its output with nlohmann::json and comparing the result with
 * expected values. One test runs a table of envelopes with different optional fields; the other
 * passes in text that would end a script element and searches the raw output too.
 */
#include "serve/live/feed/envelope.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tovrel {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Each kind carries its fields, in their JSON types, and no others.
TEST(EnvelopeTest, EachKindCarriesItsFields) {
  // Has line breaks, a tab and script markup, which must survive escaping. It is declared before
  // the table because the envelope holds just a view of it.
  const std::string graph = "nodesArray.push({\n\tid: '</script><!--',\n});\n";
  const struct {
    Envelope envelope;
    // A brace list of pairs that start with a string becomes an object, another an array, so {0}
    // is [0]. Empty ones are spelled out with json::array() or json::object().
    json fields;
  } kCases[] = {
      {{.version = 7,
        .kind = EnvelopeKind::kGraph,
        .findings = R"({"total":1,"rows":[{"place":"line 2"}]})",
        .legend = R"({"classes":[],"relations":[],"nodeClass":[0],"edgeRelation":[]})",
        .graph = graph},
       {{"version", 7},
        {"kind", "graph"},
        {"findings", {{"total", 1}, {"rows", {{{"place", "line 2"}}}}}},
        {"legend",
         {{"classes", json::array()},
          {"relations", json::array()},
          {"nodeClass", {0}},
          {"edgeRelation", json::array()}}},
        {"graph", graph}}},
      {{.version = 8, .kind = EnvelopeKind::kMissing, .notice = "가족.lst was removed or renamed"},
       {{"version", 8}, {"kind", "missing"}, {"notice", "가족.lst was removed or renamed"}}},
      {{.version = 8, .kind = EnvelopeKind::kSame}, {{"version", 8}, {"kind", "same"}}},
      {{.version = 9, .kind = EnvelopeKind::kSame, .retryAfter = 2000ms},
       {{"version", 9}, {"kind", "same"}, {"retryAfter", 2000}}},
      // A page's start: no graph, and the list file's name.
      {{.version = 3,
        .kind = EnvelopeKind::kGraph,
        .findings = R"({"total":0,"rows":[]})",
        .legend = R"({})",
        .list = "family.lst"},
       {{"version", 3},
        {"kind", "graph"},
        {"findings", {{"total", 0}, {"rows", json::array()}}},
        {"legend", json::object()},
        {"list", "family.lst"}}},
      {{.version = 0, .kind = EnvelopeKind::kMissing, .notice = "", .list = "a\"b.lst"},
       {{"version", 0}, {"kind", "missing"}, {"notice", ""}, {"list", "a\"b.lst"}}},
  };
  for (const auto& c : kCases) {
    const std::string written = encodeEnvelope(c.envelope);
    // This comparison ignores the order of fields but fails on a missing or extra one; the next
    // check covers the version's place at the front.
    EXPECT_EQ(json::parse(written), c.fields) << written;
    EXPECT_TRUE(written.starts_with("{\"version\":")) << written;
  }
}

// The envelope of a page's start stands inside the page's <script>.
TEST(EnvelopeTest, NothingOfItsTextsCanEndTheScript) {
  const std::string hostile = "</script><script>alert(1)</script><!-- \xE2\x80\xA8";
  const std::string written = encodeEnvelope(
      {.version = 1, .kind = EnvelopeKind::kMissing, .notice = hostile, .list = hostile});
  // The last is U+2028, which older JavaScript engines treat as a line end inside a string.
  for (const char* unsafe : {"<", ">", "\xE2\x80\xA8"}) {
    EXPECT_EQ(written.find(unsafe), std::string::npos) << written;
  }
  // The characters must be escaped, not removed: parsing gives back the same text.
  EXPECT_EQ(json::parse(written).at("notice"), hostile);
}

}  // namespace
}  // namespace tovrel
