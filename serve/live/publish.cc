#include "serve/live/publish.h"

#include "driver/display_network.h"
#include "driver/page_path.h"
#include "listfile/utf8.h"
#include "serve/live/feed/envelope.h"
#include "serve/live/show/findings_report.h"
#include "system/files.h"
#include "system/status.h"

namespace tovrel {
namespace {

void log(const Publishing& how, std::string_view line) {
  if (how.logLine) how.logLine(line);
}

// Prints the findings of a save when they are not those printed last: a list file without
// findings is told once it is mended, not when the server starts.
void printFindings(const LivePage& page, Shown& shown, const std::vector<PlacedFinding>& findings,
                   const Publishing& how) {
  std::vector<std::string> lines = consoleLines(page.listPath, findings);
  const bool quiet = shown.printed.empty() && findings.empty();
  if (lines == shown.printed) return;
  if (!quiet) {
    for (const std::string& line : lines) log(how, line);
  }
  shown.printed = std::move(lines);
}

// The list file's name, from which the page names what it saves ("family.lst": family.png).
std::string listName(const LivePage& page) {
  const std::u8string name = pathFromUtf8(page.listPath).filename().u8string();
  return toValidUtf8(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}

bool changesNothing(const Shown& shown, const LiveRender& render, const std::string& findings) {
  if (shown.drawn != render.drawn) return false;
  if (!render.drawn) return shown.notice == render.notice;
  return shown.findings == findings && shown.legend == render.legend &&
         shown.section == render.section;
}

// The version after the feed's current one, which shows `render`: its page, with the start
// of the page's script, and the message that brings it to the tabs that show the one before.
LiveVersion nextVersion(const LivePage& page, const Shown& shown, const LiveRender& render,
                        const std::string& findings) {
  LiveVersion next;
  next.number = page.feed.current().number + 1;
  const std::string list = listName(page);
  if (!render.drawn) {
    // The placeholder shows no graph of this version: it asks for the one there is at once.
    next.page = std::make_shared<const std::string>(placeholderPage(
        {.version = 0, .kind = EnvelopeKind::kMissing, .notice = render.notice, .list = list}));
    next.message = std::make_shared<const std::string>(encodeEnvelope(
        {.version = next.number, .kind = EnvelopeKind::kMissing, .notice = render.notice}));
    next.named = shown.named;
    return next;
  }
  Envelope envelope{.version = next.number,
                    .kind = EnvelopeKind::kGraph,
                    .findings = findings,
                    .legend = render.legend,
                    .list = list};
  next.page = std::make_shared<const std::string>(withLiveScript(render.page, envelope));
  envelope.graph = render.section;
  envelope.list.reset();
  next.message = std::make_shared<const std::string>(encodeEnvelope(envelope));
  next.named = std::make_shared<const std::vector<std::string>>(render.named);
  return next;
}

}  // namespace

void publish(LivePage& page, Shown& shown, LiveRender render, const Publishing& how) {
  if (render.drawn && how.writePages) {
    const Status written = writePage(page.listPath, pagePathFor(page.listPath), render.page);
    if (!written.ok()) log(how, statusLine("tovrel-serve", written));
  }
  if (render.drawn) printFindings(page, shown, render.findings, how);
  std::string findings = render.drawn ? findingsJson(render.findings) : std::string();
  if (changesNothing(shown, render, findings)) return;
  LiveVersion next = nextVersion(page, shown, render, findings);
  std::shared_ptr<const std::vector<std::string>> named = next.named;
  send(page.feed.publish(std::move(next)));
  const bool lostGraph = shown.drawn && !render.drawn;
  shown.drawn = render.drawn;
  shown.notice = std::move(render.notice);
  if (render.drawn) {
    shown.findings = std::move(findings);
    shown.legend = std::move(render.legend);
    shown.section = std::move(render.section);
    shown.named = std::move(named);
  }
  if (lostGraph) log(how, "tovrel-serve: " + shown.notice);
}

}  // namespace tovrel
