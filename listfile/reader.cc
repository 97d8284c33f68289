#include "listfile/reader.h"

#include <algorithm>

#include "listfile/line_words.h"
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

void assignFields(const LineWords& words, GraphModel& model,
                  std::initializer_list<TextSpan*> fields) {
  size_t i = 0;
  for (TextSpan* field : fields) {
    if (i == words.count) break;
    *field = fieldText(words.word[i++], words.hasQuote, model);
  }
}

void addEntry(Section section, const LineWords& words, GraphModel& model) {
  switch (section) {
    case Section::kClass: {
      ClassEntry& entry = model.category.emplace_back();
      assignFields(words, model, {&entry.name, &entry.color, &entry.shape});
      break;
    }
    case Section::kRelation: {
      RelationEntry& entry = model.relation.emplace_back();
      TextSpan keyword = fixedWord("to");  // no keyword: "arrow"
      assignFields(words, model, {&entry.name, &entry.alias, &keyword, &entry.option});
      entry.arrow = fixedWord(arrowFor(model.text(keyword)));
      break;
    }
    case Section::kNode: {
      if (words.count < 3) break;
      NodeEntry& entry = model.nodes.emplace_back();
      assignFields(
          words, model,
          {&entry.id, &entry.category, &entry.label, &entry.url1, &entry.url3, &entry.option});
      break;
    }
    case Section::kLink: {
      if (words.count < 3) break;
      LinkEntry& entry = model.links.emplace_back();
      assignFields(words, model, {&entry.source, &entry.target, &entry.relation});
      break;
    }
    case Section::kNone:
    case Section::kProject:
    case Section::kEnd:
      break;
  }
}

std::string withForwardSlashes(std::string_view path) {
  std::string shown = toValidUtf8(path);
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return shown;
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
  // Editors on Windows often start UTF-8 files with a byte-order mark; it is not part of the
  // first line, which would otherwise lose its header.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  model.listText = text;
  if (!isValidUtf8(text)) {
    return Notice{"Encoding Error!", withForwardSlashes(listPath), "enconding is Not UTF-8"};
  }
  Section section = Section::kNone;
  for (size_t pos = 0; pos < text.size();) {
    const LineWords words = nextLineWords(text, pos);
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
