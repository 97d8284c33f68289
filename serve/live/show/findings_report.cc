/*
 * Turns the placed findings of one save into text for two readers, the panel of the live page and
 * the console. For the panel, findingsJson takes the place of a row from placeText, and both stop
 * at the same number of lines, so the texts in a row match the lines its place names. consoleLines
 * works apart from them: it writes one output line per line of the list file and folds
 * neighbouring findings that share their lines.
 */
#include "serve/live/show/findings_report.h"

#include "page/json_string.h"
#include "system/printable.h"

namespace tovrel {

std::string placeText(const PlacedFinding& finding) {
  const std::vector<FindingLine>& lines = *finding.lines;
  std::string text = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size() && i < kMostShownLines; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(lines[i].number);
  }
  if (lines.size() > kMostShownLines) {
    text.append(" and ").append(std::to_string(lines.size() - kMostShownLines)).append(" more");
  }
  // Column 0 means that the finding has no column, so nothing is added.
  if (finding.column != 0) text.append(", column ").append(std::to_string(finding.column));
  return text;
}

std::string findingsJson(const std::vector<PlacedFinding>& findings) {
  std::string json = "{\"total\":";
  // The total counts the findings past the row limit too: 250 findings give a total of 250 and 100
  // rows.
  json.append(std::to_string(findings.size())).append(",\"rows\":[");
  for (size_t i = 0; i < findings.size() && i < kMostShownFindings; ++i) {
    const PlacedFinding& finding = findings[i];
    json += i == 0 ? "{\"place\":" : ",{\"place\":";
    appendJsonString(placeText(finding), json);
    json += ",\"what\":";
    appendJsonString(finding.what, json);
    json += ",\"node\":";
    appendJsonString(finding.number, json);
    json += ",\"lines\":[";
    for (size_t k = 0; k < finding.lines->size() && k < kMostShownLines; ++k) {
      if (k > 0) json += ',';
      appendJsonString((*finding.lines)[k].text, json);
    }
    json += "]}";
  }
  return json + "]}";
}

std::vector<std::string> consoleLines(std::string_view listPath,
                                      const std::vector<PlacedFinding>& findings) {
  const std::string path = printable(listPath);
  std::vector<std::string> out;
  // Findings not yet shown in full. One that the limit cuts partway stays counted: with 98 lines
  // out, a finding of three lines shows two and is still among the "more".
  size_t left = findings.size();
  // Compared by address, so equal lines in separate vectors do not fold.
  const FindingLine* lastShared = nullptr;
  for (const PlacedFinding& finding : findings) {
    // The findings of one repeated id stand together and share their lines.
    if (finding.lines->size() > 1 && &finding.lines->front() == lastShared) {
      --left;
      continue;
    }
    lastShared = &finding.lines->front();
    const std::string what = printable(finding.what);
    size_t shownLines = 0;
    for (const FindingLine& line : *finding.lines) {
      if (out.size() == kMostShownFindings) break;
      std::string shown = path;
      shown.append(1, ':').append(std::to_string(line.number));
      if (finding.column != 0) shown.append(1, ':').append(std::to_string(finding.column));
      out.push_back(shown.append(": ").append(what));
      ++shownLines;
    }
    if (shownLines == finding.lines->size()) --left;
    if (out.size() == kMostShownFindings) break;
  }
  if (left > 0) out.push_back(path + ": " + std::to_string(left).append(" more findings"));
  if (findings.empty()) out.push_back(path + ": no findings");
  return out;
}

}  // namespace tovrel
