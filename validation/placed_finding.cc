#include "validation/placed_finding.h"

#include <string_view>
#include <unordered_map>

#include "listfile/line_index.h"
#include "listfile/utf8.h"

namespace tovrel {
namespace {

// Enough of a line to recognise it beside its number; the editor shows the rest.
constexpr size_t kShownLineBytes = 200;

std::string shownText(std::string_view line) {
  std::string text = toValidUtf8(line.substr(0, kShownLineBytes * 2));
  if (text.size() <= kShownLineBytes && text.size() == line.size()) return text;
  size_t cut = std::min(text.size(), kShownLineBytes);
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "\u2026";
}

FindingLine findingLine(const LineIndex& lines, size_t at) {
  const size_t number = lineNumberAt(lines, at);
  return {number, shownText(lineText(lines, number))};
}

std::shared_ptr<const std::vector<FindingLine>> oneLine(FindingLine line) {
  return std::make_shared<const std::vector<FindingLine>>(1, std::move(line));
}

// Every line of each repeated id, gathered in one pass over the nodes.
std::unordered_map<std::string_view, std::shared_ptr<std::vector<FindingLine>>> repeatedIdLines(
    const GraphModel& model, const LineIndex& lines, const std::vector<ErrorEntry>& errors) {
  std::unordered_map<std::string_view, std::shared_ptr<std::vector<FindingLine>>> repeated;
  for (const ErrorEntry& error : errors) {
    if (error.aboutEveryId) repeated.try_emplace(error.wrong, nullptr);
  }
  if (repeated.empty()) return repeated;
  for (const NodeEntry& node : model.nodes) {
    const auto found = repeated.find(model.text(node.id));
    if (found == repeated.end()) continue;
    if (!found->second) found->second = std::make_shared<std::vector<FindingLine>>();
    found->second->push_back(findingLine(lines, node.lineStart));
  }
  return repeated;
}

}  // namespace

PlacedFinding placeNotice(const GraphModel& model, const Notice& notice) {
  const LineIndex lines = indexLines(model.listText);
  const SavedEncoding saved = savedEncodingOf(model.listText);
  FindingLine line = findingLine(lines, notice.at);
  if (saved != SavedEncoding::kUnknown) line.text.clear();
  PlacedFinding placed{"", notice.title + " " + notice.message, oneLine(std::move(line)), 0, saved};
  if (notice.title == kEncodingErrorTitle) {
    placed.column = notice.at - lines.starts[placed.lines->front().number - 1] + 1;
  }
  return placed;
}

std::vector<PlacedFinding> placeFindings(const GraphModel& model,
                                         const std::vector<ErrorEntry>& errors) {
  const LineIndex lines = indexLines(model.listText);
  const auto repeated = repeatedIdLines(model, lines, errors);
  std::vector<PlacedFinding> placed;
  placed.reserve(errors.size());
  for (const ErrorEntry& error : errors) {
    placed.push_back({error.id, error.wrong + ": " + error.message,
                      error.aboutEveryId ? repeated.at(error.wrong)
                                         : oneLine(findingLine(lines, error.lineStart)),
                      0, SavedEncoding::kUnknown});
  }
  return placed;
}

}  // namespace tovrel
