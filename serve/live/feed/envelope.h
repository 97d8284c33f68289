#ifndef TOVREL_SERVE_LIVE_FEED_ENVELOPE_H_
#define TOVREL_SERVE_LIVE_FEED_ENVELOPE_H_

// The one message a live page is sent, on its WebSocket and as the answer of a held poll
// ("<page>.events?since=N"): one JSON object, its fields in this order. This is the only
// place that writes it; its one reader is the page's script (serve/live/script/envelope.mjs).
//
//   {"version":7,"kind":"graph","findings":{"total":0,"rows":[]},"legend":{...},"graph":"..."}
//   {"version":8,"kind":"missing","notice":"family.lst was removed or renamed"}
//   {"version":8,"kind":"same"}                      a held poll answered with no change
//   {"version":8,"kind":"same","retryAfter":2000}    ... early: ask again in 2,000 ms
//
// `findings` is what findingsJson writes, `legend` what legendJson writes, `graph` the graph
// section as a string, which the script runs in a function of its own. A reader keeps fields
// it does not know, so that a field can be added without a new kind. The page starts from the
// same form (liveScript): its version, kind, findings and legend, or its notice, without the
// graph, which the page holds, and with `list`, the list file's name.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

enum class EnvelopeKind {
  kGraph,    // the graph, a notice graph or an error graph of the list file
  kMissing,  // the list file cannot be read now: the last graph stays, with the notice over it
  kSame,     // a held poll answered with no change; never sent on a WebSocket
};

struct Envelope {
  std::uint64_t version = 0;  // the feed's version it brings; for kSame the current one
  EnvelopeKind kind = EnvelopeKind::kSame;
  std::string_view findings{};  // kGraph: findingsJson, JSON as it stands
  std::string_view legend{};    // kGraph: legendJson, JSON as it stands
  // kGraph: the graph section, the page's node and edge statements; none in a page's start.
  std::optional<std::string_view> graph{};
  std::string_view notice{};  // kMissing: the text shown over the last graph
  // kSame: answered early to make room for other polls; the page waits this long before it
  // asks again.
  std::optional<std::chrono::milliseconds> retryAfter{};
  std::optional<std::string_view> list{};  // a page's start: the list file's name
};

// The envelope as JSON that may also stand inside a <script>. Its texts must be UTF-8.
std::string encodeEnvelope(const Envelope& envelope);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_FEED_ENVELOPE_H_
