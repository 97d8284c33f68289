#include "serve/live/show/findings_report.h"

#include "page/json_string.h"
#include "system/language.h"
#include "system/printable.h"

namespace tovrel {

namespace {

// "3, 7, 9": the numbers of the lines shown of a finding.
std::string lineNumbers(const PlacedFinding& finding) {
  std::string numbers;
  for (size_t i = 0; i < finding.lines->size() && i < kMostShownLines; ++i) {
    if (i > 0) numbers += ", ";
    numbers += std::to_string((*finding.lines)[i].number);
  }
  return numbers;
}

}  // namespace

std::optional<Text> savedEncodingHint(SavedEncoding saved) {
  switch (saved) {
    case SavedEncoding::kUtf16:
      return Text::kPageSavedAsUtf16;
    case SavedEncoding::kCp949:
      return Text::kPageSavedAsCp949;
    case SavedEncoding::kUnknown:
      break;
  }
  return std::nullopt;
}

std::string placeText(const PlacedFinding& finding, Language language) {
  const size_t count = finding.lines->size();
  const Message lines =
      count > kMostShownLines
          ? Message{Text::kPageLinesMore,
                    {lineNumbers(finding), std::to_string(count - kMostShownLines)}}
          : Message{count == 1 ? Text::kPageLine : Text::kPageLines, {lineNumbers(finding)}};
  std::string text = worded(lines, language);
  if (finding.column == 0) return text;
  return worded({Text::kPageColumn, {text, std::to_string(finding.column)}}, language);
}

std::string findingsJson(const std::vector<PlacedFinding>& findings) {
  std::string json = "{\"total\":";
  json.append(std::to_string(findings.size())).append(",\"rows\":[");
  for (size_t i = 0; i < findings.size() && i < kMostShownFindings; ++i) {
    const PlacedFinding& finding = findings[i];
    json += i == 0 ? "{\"place\":" : ",{\"place\":";
    appendJsonString(placeText(finding, Language::kEnglish), json);
    json += ",\"what\":";
    appendJsonString(finding.what, json);
    json += ",\"node\":";
    appendJsonString(finding.number, json);
    json += ",\"lines\":[";
    for (size_t k = 0; k < finding.lines->size() && k < kMostShownLines; ++k) {
      if (k > 0) json += ',';
      appendJsonString((*finding.lines)[k].text, json);
    }
    // The place by its numbers, for the page to word in its reader's language.
    json += "],\"at\":[";
    for (size_t k = 0; k < finding.lines->size() && k < kMostShownLines; ++k) {
      if (k > 0) json += ',';
      json += std::to_string((*finding.lines)[k].number);
    }
    json += ']';
    if (finding.lines->size() > kMostShownLines) {
      json.append(",\"more\":").append(std::to_string(finding.lines->size() - kMostShownLines));
    }
    if (finding.column != 0) json.append(",\"column\":").append(std::to_string(finding.column));
    if (const std::optional<Text> hint = savedEncodingHint(finding.saved)) {
      json += ",\"saved\":";
      appendJsonString(finding.saved == SavedEncoding::kUtf16 ? "UTF-16" : "CP949", json);
    }
    json += '}';
  }
  return json + "]}";
}

std::vector<std::string> consoleLines(std::string_view listPath,
                                      const std::vector<PlacedFinding>& findings) {
  const std::string path = printable(listPath);
  std::vector<std::string> out;
  size_t left = findings.size();
  const FindingLine* lastShared = nullptr;
  for (const PlacedFinding& finding : findings) {
    // The findings of one repeated id stand together and share their lines.
    if (finding.lines->size() > 1 && &finding.lines->front() == lastShared) {
      --left;
      continue;
    }
    lastShared = &finding.lines->front();
    std::string what = printable(finding.what);
    // A list file saved in another of Notepad's encodings: how to save it again.
    if (const std::optional<Text> hint = savedEncodingHint(finding.saved)) {
      what += "; " + say(*hint);
    }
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
  if (left > 0) out.push_back(say({Text::kFindingsMore, {path, std::to_string(left)}}));
  if (findings.empty()) out.push_back(say({Text::kFindingsNone, {path}}));
  return out;
}

}  // namespace tovrel
