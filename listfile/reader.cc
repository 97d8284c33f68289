#include "listfile/reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "listfile/line_words.h"
#include "listfile/sections.h"
#include "listfile/upper_case.h"
#include "listfile/utf8.h"
#include "page/second_thread.h"

namespace tovrel {
namespace {

// Empty lines and lines of a single character say nothing.
bool isSkipped(const LineWords& words) {
  return words.count == 0 || (words.trimmed.size() <= 4 && countCodePoints(words.trimmed) < 2);
}

// The span of a field's word. A single quote would end the page's script strings, so it
// becomes "@"; such a field is the rare one, and its text goes to the model's own text.
TextSpan fieldText(std::string_view word, bool lineHasQuote, GraphModel& model) {
  if (!lineHasQuote || word.find('\'') == std::string_view::npos) {
    return {static_cast<uint32_t>(word.data() - model.listText.data()),
            static_cast<uint32_t>(word.size())};
  }
  const size_t start = model.ownText.size();
  model.ownText += word;
  std::replace(model.ownText.begin() + start, model.ownText.end(), '\'', '@');
  return {kOwnTextBit | static_cast<uint32_t>(start), static_cast<uint32_t>(word.size())};
}

// The spans of the first words of a line, for the fields of an entry.
struct LineFields {
  uint32_t lineStart = 0;
  std::array<TextSpan, kMostFields> span;
  size_t count = 0;  // words on the line, the ignored ones beyond the last field included
};
static_assert(std::tuple_size_v<decltype(LineWords::word)> == kMostFields);

LineFields fieldsOf(const LineWords& words, size_t lineStart, GraphModel& model) {
  LineFields fields;
  fields.lineStart = static_cast<uint32_t>(lineStart);
  fields.count = words.count;
  for (size_t i = 0; i < words.count && i < fields.span.size(); ++i) {
    fields.span[i] = fieldText(words.word[i], words.hasQuote, model);
  }
  return fields;
}

// Appends an entry whose fields are the line's words, in order; fields without a word keep
// their defaults.
template <typename Entry>
Entry& appendEntry(LargeVector<Entry>& entries, const LineFields& line) {
  Entry& entry = entries.emplace_back();
  entry.lineStart = line.lineStart;
  const auto& fields = EntryFields<Entry>::kList;
  for (size_t i = 0; i < fields.size() && i < line.count; ++i) entry.*fields[i] = line.span[i];
  return entry;
}

void addEntry(Section section, const LineFields& line, GraphModel& model) {
  switch (section) {
    case Section::kClass:
      appendEntry(model.category, line);
      break;
    case Section::kRelation: {
      RelationEntry& entry = appendEntry(model.relation, line);
      entry.arrow = fixedWord(arrowFor(model.text(entry.arrow)));  // no keyword: "arrow"
      break;
    }
    case Section::kNode:
      if (line.count >= 3) appendEntry(model.nodes, line);
      break;
    case Section::kLink:
      if (line.count >= 3) appendEntry(model.links, line);
      break;
    case Section::kNone:
    case Section::kProject:
    case Section::kEnd:
      break;
  }
}

// Reads a stretch of lines into `model`. `section` is the section the first lines belong to;
// when it is not known (the stretch starts in the middle of the file), the data lines
// before the stretch's first header wait in `pending`.
struct LinesReader {
  GraphModel& model;
  std::optional<Section> section;
  std::vector<LineFields> pending;
};

std::optional<Notice> readLines(std::string_view text, size_t pos, LinesReader& reader) {
  while (pos < text.size()) {
    const size_t lineStart = pos;
    const LineWords words = nextLineWords(text, pos);
    if (isSkipped(words)) continue;
    if (words.trimmed.front() != '#') {
      if (reader.section) {
        addEntry(*reader.section, fieldsOf(words, lineStart, reader.model), reader.model);
      } else {
        reader.pending.push_back(fieldsOf(words, lineStart, reader.model));
      }
      continue;
    }
    std::string header = upperCaseFull(words.trimmed);
    const std::optional<Section> named = sectionFor(header);
    if (!named) {
      return Notice{"Syntax Error!", std::move(header), "invalid Section name", lineStart};
    }
    reader.section = *named;
  }
  return std::nullopt;
}

// Moves the spans of `part`'s own text to where that text goes when appended to another
// model's: after its own fixed words and rewritten fields.
void shiftOwnText(TextSpan& span, uint32_t shift) {
  const bool rewritten = (span.start & kOwnTextBit) != 0 &&
                         (span.start & ~kOwnTextBit) >= static_cast<uint32_t>(kFixedWords.size());
  if (rewritten) span.start += shift;
}

template <typename Entry>
void appendEntries(LargeVector<Entry>& into, LargeVector<Entry>& part, uint32_t shift) {
  for (Entry& entry : part) {
    for (const auto field : EntryFields<Entry>::kList) shiftOwnText(entry.*field, shift);
  }
  if (into.empty()) {
    into.swap(part);  // the usual case for one list of a large file, which one part holds
    return;
  }
  into.reserve(into.size() + part.size());
  into.insert(into.end(), part.begin(), part.end());
  LargeVector<Entry>().swap(part);  // its memory goes back before the next list is joined
}

// Appends the rewritten fields of `part` to those of `model`; returns how far their spans
// move.
uint32_t appendOwnText(GraphModel& model, const GraphModel& part) {
  const auto shift = static_cast<uint32_t>(model.ownText.size() - kFixedWords.size());
  model.ownText.append(part.ownText, kFixedWords.size());
  return shift;
}

// Appends the entries that `part` read after those of `model`, once its own text is there.
void appendEntries(GraphModel& model, GraphModel& part, uint32_t shift) {
  appendEntries(model.category, part.category, shift);
  appendEntries(model.relation, part.relation, shift);
  appendEntries(model.nodes, part.nodes, shift);
  appendEntries(model.links, part.links, shift);
}

std::string withForwardSlashes(std::string_view path) {
  std::string shown = toValidUtf8(path);
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return shown;
}

// Editors on Windows often start UTF-8 files with a byte-order mark; it is not part of the
// first line, which would otherwise lose its header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

void reserveLists(GraphModel& model, const ListLines& lines) {
  model.category.reserve(lines.category);
  model.relation.reserve(lines.relation);
  model.nodes.reserve(lines.nodes);
  model.links.reserve(lines.links);
}

// Reads `text` in the two parts of `outline`, the second on a second thread, each into lists
// sized by the outline, and joins them.
std::optional<Notice> readOutlined(std::string_view text, std::string_view listPath,
                                   GraphModel& model, const ListOutline& outline) {
  const size_t split = outline.split;
  model.listText = text;
  const std::string_view first = text.substr(0, split);

  GraphModel second;
  second.listText = text;
  LinesReader secondReader{second, std::nullopt, {}};
  std::optional<Notice> secondNotice;
  size_t secondInvalid = std::string_view::npos;
  SecondThread reading;
  if (split < text.size()) {
    runAlongside(reading, [&] {
      reserveLists(second, linesBetween(text, outline, split, text.size()));
      secondInvalid = firstInvalidUtf8(text.substr(split));
      if (secondInvalid == std::string_view::npos)
        secondNotice = readLines(text, split, secondReader);
    });
  }
  reserveLists(model, linesBetween(text, outline, 0, split));
  const size_t firstInvalid = firstInvalidUtf8(first);
  LinesReader firstReader{model, Section::kNone, {}};
  std::optional<Notice> notice;
  if (firstInvalid == std::string_view::npos) notice = readLines(first, 0, firstReader);
  joinSecondThread(reading);

  if (firstInvalid != std::string_view::npos || secondInvalid != std::string_view::npos) {
    return Notice{std::string(kEncodingErrorTitle), withForwardSlashes(listPath),
                  "enconding is Not UTF-8",
                  firstInvalid != std::string_view::npos ? firstInvalid : split + secondInvalid};
  }
  if (notice) return notice;
  if (secondNotice) return secondNotice;
  const uint32_t shift = appendOwnText(model, second);
  // The second part's lines before its first header belong to the section the first part
  // ended in.
  for (LineFields line : secondReader.pending) {
    for (TextSpan& span : line.span) shiftOwnText(span, shift);
    addEntry(*firstReader.section, line, model);
  }
  appendEntries(model, second, shift);
  return std::nullopt;
}

}  // namespace

std::string_view arrowFor(std::string_view keyword) {
  if (keyword == "line") return "";
  if (keyword == "both") return "from,to";
  if (keyword == "moving-arrows") return "middle,to";
  if (keyword == "inverse") return "from";
  if (keyword == "sequence" || keyword == "Sequence" || keyword == "SEQUENCE") return "sequence";
  return "to";
}

std::optional<Notice> readListFile(std::string_view text, std::string_view listPath,
                                   GraphModel& model) {
  // Below this the second thread would cost more than it saves.
  constexpr size_t kReadInPartsFrom = size_t{1} << 20;
  text = withoutByteOrderMark(text);
  return readOutlined(text, listPath, model,
                      text.size() >= kReadInPartsFrom ? outlineListSplitNearMiddle(text)
                                                      : outlineList(text, text.size()));
}

std::optional<Notice> readListFileInParts(std::string_view text, std::string_view listPath,
                                          GraphModel& model, size_t split) {
  if (text.starts_with(kByteOrderMark)) split = split > 3 ? split - 3 : 0;
  text = withoutByteOrderMark(text);
  // The second part starts at a line's start, which is also a character's.
  split = std::min(split, text.size());
  if (!isLineStart(text, split)) {
    split = std::min(text.find_first_of("\r\n", split), text.size());
    if (split < text.size()) ++split;
  }
  return readOutlined(text, listPath, model, outlineList(text, split));
}

}  // namespace tovrel
