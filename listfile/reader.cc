#include "listfile/reader.h"

#include <algorithm>

#include "listfile/upper_case.h"
#include "listfile/utf8.h"

namespace tovrel {
namespace {

enum class Section { kNone, kProject, kClass, kRelation, kNode, kLink, kEnd };

// The section that an upper-cased header names: the first of these words that occurs in it.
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

// A field's text: a single quote would end the page's script strings, so it becomes "@".
std::string fieldText(std::string_view word) {
  std::string text(word);
  std::replace(text.begin(), text.end(), '\'', '@');
  return text;
}

void assignFields(const LineWords& words, std::initializer_list<std::string*> fields) {
  size_t i = 0;
  for (std::string* field : fields) {
    if (i == words.count) break;
    *field = fieldText(words.word[i++]);
  }
}

void addEntry(Section section, const LineWords& words, GraphModel& model) {
  switch (section) {
    case Section::kClass: {
      ClassEntry& entry = model.category.emplace_back();
      assignFields(words, {&entry.name, &entry.color, &entry.shape});
      break;
    }
    case Section::kRelation: {
      RelationEntry& entry = model.relation.emplace_back();
      std::string keyword = "arrow";
      assignFields(words, {&entry.name, &entry.alias, &keyword, &entry.option});
      entry.arrow = arrowFor(keyword);
      break;
    }
    case Section::kNode: {
      if (words.count < 3) break;
      NodeEntry& entry = model.nodes.emplace_back();
      assignFields(words, {&entry.id, &entry.category, &entry.label, &entry.url1, &entry.url3,
                           &entry.option});
      break;
    }
    case Section::kLink: {
      if (words.count < 3) break;
      LinkEntry& entry = model.links.emplace_back();
      assignFields(words, {&entry.source, &entry.target, &entry.relation});
      break;
    }
    case Section::kNone:
    case Section::kProject:
    case Section::kEnd:
      break;
  }
}

// The next line of `text` from `pos`, which moves past the line end (LF, CR LF or CR).
std::string_view nextLine(std::string_view text, size_t& pos) {
  size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view line = text.substr(pos, end - pos);
  pos = end;
  if (pos < text.size()) {
    pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  }
  return line;
}

std::string withForwardSlashes(std::string_view path) {
  std::string shown = toValidUtf8(path);
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return shown;
}

}  // namespace

LineWords splitLine(std::string_view line) {
  LineWords words;
  size_t i = 0, firstStart = 0, lastEnd = 0;
  while (i < line.size()) {
    if (const size_t space = whiteSpaceLength(line.substr(i)); space != 0) {
      i += space;
      continue;
    }
    const size_t start = i;
    while (i < line.size()) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool plainAscii = c > 0x20 && c < 0x80;  // the usual byte, never white space
      if (!plainAscii && whiteSpaceLength(line.substr(i)) != 0) break;
      ++i;
    }
    if (words.count == 0) firstStart = start;
    if (words.count < words.word.size()) words.word[words.count] = line.substr(start, i - start);
    ++words.count;
    lastEnd = i;
  }
  words.trimmed = line.substr(firstStart, lastEnd - firstStart);
  return words;
}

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
  // Editors on Windows often start UTF-8 files with a byte-order mark; it is not part of the
  // first line, which would otherwise lose its header.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!isValidUtf8(text)) {
    return Notice{"Encoding Error!", withForwardSlashes(listPath), "enconding is Not UTF-8"};
  }
  Section section = Section::kNone;
  for (size_t pos = 0; pos < text.size();) {
    const LineWords words = splitLine(nextLine(text, pos));
    if (words.count == 0) continue;
    if (words.trimmed.size() <= 4 && countCodePoints(words.trimmed) < 2) continue;
    if (words.trimmed.front() != '#') {
      addEntry(section, words, model);
      continue;
    }
    std::string header = upperCaseFull(words.trimmed);
    const std::optional<Section> named = sectionFor(header);
    if (!named) return Notice{"Syntax Error!", std::move(header), "invalid Section name"};
    section = *named;
  }
  return std::nullopt;
}

}  // namespace tovrel
