/*
 * Builds the JSON by appending to one string: version and kind, then the fields of that kind, then
 * the list name if there is one. The envelope's views are copied during the call and need not
 * outlive it.
 */
#include "serve/live/feed/envelope.h"

#include "page/json_string.h"

namespace tovrel {
namespace {

std::string_view kindName(EnvelopeKind kind) {
  switch (kind) {
    case EnvelopeKind::kGraph:
      return "graph";
    case EnvelopeKind::kMissing:
      return "missing";
    case EnvelopeKind::kSame:
      break;
  }
  return "same";
}

}  // namespace

std::string encodeEnvelope(const Envelope& envelope) {
  std::string json;
  // Leaves an eighth extra for escapes: a graph of 8,000 bytes reserves 9,256. More escapes than
  // that only cost a reallocation.
  if (envelope.graph) json.reserve(envelope.graph->size() + envelope.graph->size() / 8 + 256);
  json.append("{\"version\":").append(std::to_string(envelope.version));
  json.append(",\"kind\":\"").append(kindName(envelope.kind)).append("\"");
  switch (envelope.kind) {
    case EnvelopeKind::kGraph:
      // These two go in verbatim, so each must be a complete JSON value; an empty view would break
      // the object.
      json.append(",\"findings\":").append(envelope.findings);
      json.append(",\"legend\":").append(envelope.legend);
      if (envelope.graph) {
        json.append(",\"graph\":");
        appendJsonString(*envelope.graph, json);
      }
      break;
    case EnvelopeKind::kMissing:
      json.append(",\"notice\":");
      appendJsonString(envelope.notice, json);
      break;
    case EnvelopeKind::kSame:
      if (envelope.retryAfter) {
        json.append(",\"retryAfter\":").append(std::to_string(envelope.retryAfter->count()));
      }
      break;
  }
  if (envelope.list) {
    json.append(",\"list\":");
    appendJsonString(*envelope.list, json);
  }
  return json.append("}");
}

}  // namespace tovrel
