#include "serve/live/feed/envelope.h"

namespace tovrel {

std::string encodeEnvelope(const Envelope& envelope) {
  std::string text = std::to_string(envelope.version);
  switch (envelope.kind) {
    case EnvelopeKind::kGraph:
      text.reserve(text.size() + envelope.findings.size() + envelope.legend.size() +
                   envelope.graph.size() + 16);
      text.append(" graph\n").append(envelope.findings).append("\n").append(envelope.legend);
      return text.append("\n").append(envelope.graph);
    case EnvelopeKind::kMissing:
      return text.append(" missing\n").append(envelope.notice);
    case EnvelopeKind::kSame:
      break;
  }
  return text.append(" same\n");
}

}  // namespace tovrel
