#include "serve/live/feed/envelope.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

using namespace std::chrono_literals;

TEST(EnvelopeTest, EachKindInItsForm) {
  const struct {
    Envelope envelope;
    std::string message;
  } kCases[] = {
      {{.version = 7,
        .kind = EnvelopeKind::kGraph,
        .findings = R"({"total":0,"rows":[]})",
        .legend = R"({"classes":[]})",
        .graph = "nodesArray.push({\n\tid: 'a'\n});\n"},
       "7 graph\n{\"total\":0,\"rows\":[]}\n{\"classes\":[]}\nnodesArray.push({\n\tid: 'a'\n});\n"},
      {{.version = 8,
        .kind = EnvelopeKind::kMissing,
        .notice = "family.lst was removed or renamed"},
       "8 missing\nfamily.lst was removed or renamed"},
      {{.version = 8, .kind = EnvelopeKind::kSame}, "8 same\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(encodeEnvelope(c.envelope), c.message);
}

}  // namespace
}  // namespace tovrel
