// Feeds arbitrary bytes to the whole conversion, in memory, and checks the page it gives in
// both editions: the fixed head and tail of the edition byte for byte, and between them the
// same graph section in both, of nothing but well-formed node and edge statements whose
// inserted values stay inside their single-quoted strings and cannot end or unsettle the
// script element.
//
// Input: when it holds a NUL byte, the bytes before the first NUL are the list file path
// (shown in the encoding notice) and the rest is its content; otherwise all of it is the
// content of a list file with a fixed path.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/draw_graph.h"
#include "driver/page_template.h"
#include "listfile/line_index.h"
#include "listfile/model_text.h"
#include "listfile/utf8.h"
#include "page/page_stream.h"
#include "serve/live/show/findings_report.h"

namespace {

using tovrel::Edition;

constexpr std::string_view kAssetBase = "http://localhost:8213";

// Property lines of the statements, with the text of their quoted values removed.
// clang-format off
const std::set<std::string_view> kNodeLines = {
    "\t\t\tid: '',",
    "\t\t\tshape: '',",
    "\t\t\tshape: ''",
    "\t\t\timage: '',",
    "\t\t\turl: ''",
    "\t\t\tcolor: {background: '',",
    "\t\t\t\tborder: ''",
    "\t\t\t\t},",
    "\t\t\tcolor: {background: '', border: ''}",
};
const std::set<std::string_view> kEdgeLines = {
    "\t\t\tfrom: '',",
    "\t\t\tto: '',",
    "\t\t\tarrows: '',",
    "\t\t\tarrows: ''",
    "\t\t\twidth: 8,",
    "\t\t\tcolor: { color: '', highlight: '', opacity: 1.0 },",
    "\t\t\tsmooth: {",
    "\t\t\t\ttype: '',",
    "\t\t\t\tforceDirection: '',",
    "\t\t\t\troundness: 0,",
    "\t\t\t},",
};
const std::set<std::string_view> kSharedLines = {
    "\t\t\tlabel: '',",
    "\t\t\ttitle: '',",
};
// clang-format on

[[noreturn]] void fail(const char* what, std::string_view page) {
  constexpr size_t kShown = 4096;
  std::fprintf(stderr, "page %s; its first %zu bytes:\n%.*s\n", what, kShown,
               static_cast<int>(std::min(page.size(), kShown)), page.data());
  std::abort();
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
  for (size_t start = 0; start + lowerWord.size() <= text.size(); ++start) {
    size_t i = 0;
    while (i < lowerWord.size()) {
      char c = text[start + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lowerWord[i]) break;
      ++i;
    }
    if (i == lowerWord.size()) return true;
  }
  return false;
}

bool isHexDigits(std::string_view text, size_t count) {
  if (text.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

// The length of the escape at the start of `escape` (which begins after the backslash), or 0
// when it is not one that stands for exactly one character in a strict-mode string: no line
// continuation, no octal, no broken \x or \u.
size_t escapeLength(std::string_view escape) {
  if (escape.empty()) return 0;
  switch (escape[0]) {
    case '\\':
    case '\'':
    case '"':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'v':
      return 1;
    case '0':
      return escape.size() > 1 && escape[1] >= '0' && escape[1] <= '9' ? 0 : 1;
    case 'x':
      return isHexDigits(escape.substr(1), 2) ? 3 : 0;
    case 'u':
      return isHexDigits(escape.substr(1), 4) ? 5 : 0;
    default:
      return 0;
  }
}

void checkValue(std::string_view value, std::string_view page) {
  if (containsIgnoringAsciiCase(value, "</script") || containsIgnoringAsciiCase(value, "<script") ||
      value.find("<!--") != value.npos) {
    fail("has script markup inside a quoted value", page);
  }
}

// The line with the text of its quoted values removed. Each value must end on its line, with
// nothing but well-formed escapes in it.
std::string skeletonOf(std::string_view line, std::string_view page) {
  std::string skeleton;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '\'') {
      skeleton += line[i++];
      continue;
    }
    const size_t valueStart = ++i;
    while (i < line.size() && line[i] != '\'') {
      if (line[i] != '\\') {
        ++i;
        continue;
      }
      const size_t length = escapeLength(line.substr(i + 1));
      if (length == 0) fail("has a quoted value with a broken escape", page);
      i += 1 + length;
    }
    if (i >= line.size()) fail("has a quoted value that does not end on its line", page);
    checkValue(line.substr(valueStart, i - valueStart), page);
    skeleton += "''";
    ++i;
  }
  return skeleton;
}

std::string_view takeLine(std::string_view section, size_t& start, std::string_view page) {
  const size_t end = section.find('\n', start);
  if (end == section.npos) fail("has a graph section that does not end with a line end", page);
  const std::string_view line = section.substr(start, end - start);
  start = end + 1;
  return line;
}

// A node statement starts with its id, an edge statement with its ends; each holds only the
// property lines of its kind, none of them twice.
void checkProperties(bool node, const std::vector<std::string>& lines, std::string_view page) {
  const auto& own = node ? kNodeLines : kEdgeLines;
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    if (!own.contains(line) && !kSharedLines.contains(line)) {
      fail("has an unexpected line in a statement", page);
    }
    if (!seen.insert(line).second) fail("has a property line twice in a statement", page);
  }
  const bool startsRight =
      node ? !lines.empty() && lines[0] == "\t\t\tid: '',"
           : lines.size() >= 2 && lines[0] == "\t\t\tfrom: ''," && lines[1] == "\t\t\tto: '',";
  if (!startsRight) fail("has a statement that does not start with what it draws", page);
}

// The graph section is a run of statements, node statements first: an opening line, property
// lines, the closing line and one empty line.
void checkSection(std::string_view section, std::string_view page) {
  if (containsIgnoringAsciiCase(section, "</script")) fail("ends its script early", page);
  bool seenEdge = false;
  size_t start = 0;
  while (start < section.size()) {
    const std::string_view open = takeLine(section, start, page);
    const bool node = open == "\t\tnodesArray.push({";
    if (!node && open != "\t\tedgesArray.push({") fail("has a line outside any statement", page);
    if (node && seenEdge) fail("has a node statement after an edge statement", page);
    seenEdge = !node;
    std::vector<std::string> properties;
    for (std::string_view line = takeLine(section, start, page); line != "\t\t});";
         line = takeLine(section, start, page)) {
      properties.push_back(skeletonOf(line, page));
    }
    checkProperties(node, properties, page);
    if (!takeLine(section, start, page).empty()) fail("has no empty line after a statement", page);
  }
}

// No CR, no raw control character, and none of the raw line and paragraph separators that
// script engines before ES2019 take as line ends even inside strings.
void checkCharacters(std::string_view page) {
  for (const char c : page) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F) {
      fail("holds a raw control byte", page);
    }
  }
  if (page.find("\xE2\x80\xA8") != page.npos || page.find("\xE2\x80\xA9") != page.npos) {
    fail("holds a raw line or paragraph separator", page);
  }
}

struct FixedParts {
  std::string head;
  std::string tail;
};

// The head and tail of an edition, each written alone.
FixedParts writeFixedParts(Edition edition) {
  tovrel::PageStream head, tail;
  tovrel::writePageHead(head, {edition, kAssetBase});
  tovrel::writePageTail(tail, {edition, kAssetBase});
  return {head.buffer, tail.buffer};
}

const FixedParts& fixedParts(Edition edition) {
  static const FixedParts first = writeFixedParts(Edition::kFirst);
  static const FixedParts second = writeFixedParts(Edition::kSecond);
  return edition == Edition::kFirst ? first : second;
}

// Returns the graph section.
std::string convertAndCheck(std::string_view content, std::string_view path, Edition edition) {
  // The conversion gets a text of its own, as the programs give it the file they read.
  std::string listText(content);
  const std::string page = tovrel::makePage(listText, path, {edition, kAssetBase});
  const std::string_view text = page;
  const FixedParts& fixed = fixedParts(edition);
  if (text.size() < fixed.head.size() + fixed.tail.size() || !text.starts_with(fixed.head)) {
    fail("does not begin with the head of its edition", text);
  }
  if (!text.ends_with(fixed.tail)) fail("does not end with the tail of its edition", text);
  checkCharacters(text);
  if (tovrel::isValidUtf8(path) && !tovrel::isValidUtf8(text)) fail("is not UTF-8", text);
  const std::string_view section =
      text.substr(fixed.head.size(), text.size() - fixed.head.size() - fixed.tail.size());
  checkSection(section, text);
  return std::string(section);
}

// The page made while the findings are placed is the same page, and every place is a line of
// the list file (after a byte-order mark) with that line's text.
void checkFindings(std::string_view content, std::string_view path, const std::string& page) {
  std::string listText(content);
  std::vector<tovrel::PlacedFinding> findings;
  if (tovrel::makePage(listText, path, {Edition::kSecond, kAssetBase}, &findings) != page) {
    fail("changes when its findings are placed", page);
  }
  std::string_view text = listText;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const tovrel::LineIndex lines = tovrel::indexLines(text);
  for (const tovrel::PlacedFinding& finding : findings) {
    if (finding.lines->empty()) fail("has a finding without a line", finding.what);
    for (const tovrel::FindingLine& line : *finding.lines) {
      if (line.number < 1 || line.number > lines.starts.size()) fail("has no such line", page);
      const std::string_view whole = tovrel::lineText(lines, line.number);
      const std::string_view shown = std::string_view(line.text).substr(
          0, line.text.size() - (line.text.ends_with("\u2026") ? 3 : 0));
      if (tovrel::isValidUtf8(whole) && !whole.starts_with(shown)) {
        fail("shows another text for a finding's line", line.text);
      }
    }
    if (finding.column > tovrel::lineText(lines, finding.lines->front().number).size()) {
      fail("has a column beyond its line", finding.what);
    }
  }
  for (const std::string& line : tovrel::consoleLines(path, findings)) {
    if (!tovrel::isValidUtf8(line)) fail("prints a console line that is not UTF-8", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view path = "maps/fuzz.lst", content = input;
  if (const size_t nul = input.find('\0'); nul != input.npos) {
    path = input.substr(0, nul);
    content = input.substr(nul + 1);
  }
  // The edition changes only the fixed parts; a graph section that differs between two
  // conversions of one list file would come from state left over by the first.
  // Large files are read in two parts at once; split anywhere, the parts must join up to
  // what one reading gives.
  const std::string whole = tovrel::readingInParts(content, path, content.size());
  for (const size_t split : {content.size() / 2, content.size() / 5}) {
    if (tovrel::readingInParts(content, path, split) != whole) {
      fail("is read differently in two parts", whole);
    }
  }
  const std::string first = convertAndCheck(content, path, Edition::kFirst);
  const std::string second = convertAndCheck(content, path, Edition::kSecond);
  if (first != second) fail("has a graph section that differs between the editions", second);
  checkFindings(content, path,
                tovrel::makePage(std::string(content), path, {Edition::kSecond, kAssetBase}));
  return 0;
}
