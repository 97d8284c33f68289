#ifndef TOVREL_SERVE_LIVE_FEED_ENVELOPE_H_
#define TOVREL_SERVE_LIVE_FEED_ENVELOPE_H_

// The one message a live page is sent, on its WebSocket and as the answer of a held poll
// ("<page>.events?since=N"). This is the only place that writes it; the page's script reads
// it. Today's form is lines of text:
//
//   "<version> graph\n<findings>\n<legend>\n<graph>"   a page drawn from the list file
//   "<version> missing\n<notice>"                      the list file cannot be read now
//   "<version> same\n"                                 a held poll answered with no change
//
// with `findings` and `legend` JSON on one line each and `graph` the graph section, which the
// script runs in a function of its own.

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
  std::string_view findings{};  // kGraph: findingsJson
  std::string_view legend{};    // kGraph: legendJson
  std::string_view graph{};     // kGraph: the graph section, the page's node and edge statements
  std::string_view notice{};    // kMissing: the text shown over the last graph
  // kSame: answered early to make room for other polls; the page waits this long before it
  // asks again.
  std::optional<std::chrono::milliseconds> retryAfter{};
};

std::string encodeEnvelope(const Envelope& envelope);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_FEED_ENVELOPE_H_
