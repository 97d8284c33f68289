#include "listfile/sections.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "listfile/line_words.h"
#include "listfile/upper_case.h"
#include "listfile/utf8.h"

namespace tovrel {
namespace {

using Header = ListOutline::Header;

// The header whose "#" is at `at`, if that "#" begins one; `pos` then moves past its line.
// Only spaces and tabs are looked at before the "#", so that each byte is looked at once
// however many "#" a line holds; a header indented otherwise is taken for data here, which
// only makes the outline less exact.
std::optional<Header> headerAt(std::string_view text, size_t at, size_t& pos) {
  size_t start = at;
  while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
  if (!isLineStart(text, start)) return std::nullopt;
  size_t end = start;
  const LineWords words = nextLineWords(text, end);
  const std::string_view line = words.trimmed;
  if (line.data() != text.data() + at || (line.size() <= 4 && countCodePoints(line) < 2)) {
    return std::nullopt;
  }
  pos = end;
  // A header of no section, or not UTF-8, ends the reading: what follows is not read.
  if (firstInvalidUtf8(line) != std::string_view::npos) return Header{start, Section::kNone};
  return Header{start, sectionFor(upperCaseFull(line)).value_or(Section::kNone)};
}

// Every header of the text, in order.
std::vector<Header> headersOf(std::string_view text) {
  std::vector<Header> headers;
  size_t pos = 0;
  for (size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', pos)) {
    pos = at + 1;
    if (const std::optional<Header> header = headerAt(text, at, pos)) headers.push_back(*header);
  }
  return headers;
}

// How many lines end in `text`: at each LF, at each CR not followed by LF. Without branches
// and summed in bytes over blocks of 255, so that the compiler makes it a loop of vectors.
size_t countLineEnds(std::string_view text) {
  if (text.empty()) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t last = text.size() - 1;
  size_t ends = 0;
  for (size_t block = 0; block < last; block += 255) {
    const size_t end = std::min(block + 255, last);
    uint8_t sum = 0;
    for (size_t i = block; i < end; ++i) {
      sum += (bytes[i] == '\n') | ((bytes[i] == '\r') & (bytes[i + 1] != '\n'));
    }
    ends += sum;
  }
  return ends + (text.back() == '\n' || text.back() == '\r');
}

size_t* linesOf(ListLines& lines, Section section) {
  switch (section) {
    case Section::kClass:
      return &lines.category;
    case Section::kRelation:
      return &lines.relation;
    case Section::kNode:
      return &lines.nodes;
    case Section::kLink:
      return &lines.links;
    default:
      return nullptr;
  }
}

// The last line of each stretch between headers may lack a line end: one more.
void addLines(ListLines& lines, Section section, std::string_view stretch) {
  if (size_t* count = linesOf(lines, section)) *count += countLineEnds(stretch) + 1;
}

}  // namespace

bool isLineStart(std::string_view text, size_t at) {
  return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

std::optional<Section> sectionFor(std::string_view upperHeader) {
  static constexpr std::pair<std::string_view, Section> kWords[] = {
      {"PROJECT", Section::kProject}, {"CLASS", Section::kClass}, {"RELATION", Section::kRelation},
      {"NODE", Section::kNode},       {"LINK", Section::kLink},   {"END", Section::kEnd},
  };
  for (const auto& [word, section] : kWords) {
    if (upperHeader.find(word) != std::string_view::npos) return section;
  }
  return std::nullopt;
}

ListOutline outlineList(std::string_view text, size_t split) { return {headersOf(text), split}; }

ListOutline outlineListSplitNearMiddle(std::string_view text) {
  std::vector<Header> headers = headersOf(text);
  const size_t middle = text.size() / 2, first = text.size() / 4, last = text.size() - first;
  const auto distance = [&](size_t at) { return at > middle ? at - middle : middle - at; };
  size_t best = text.size();
  for (const Header& header : headers) {
    if (header.start < first || header.start >= last) continue;
    if (best == text.size() || distance(header.start) < distance(best)) best = header.start;
  }
  return {std::move(headers), best};
}

ListLines linesBetween(std::string_view text, const ListOutline& outline, size_t from, size_t to) {
  const std::vector<Header>& headers = outline.headers;
  ListLines lines;
  for (size_t i = 0; i < headers.size(); ++i) {
    const size_t start = std::max(headers[i].start, from);
    const size_t end = std::min(i + 1 < headers.size() ? headers[i + 1].start : text.size(), to);
    if (start < end) addLines(lines, headers[i].section, text.substr(start, end - start));
  }
  return lines;
}

}  // namespace tovrel
