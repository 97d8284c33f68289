#ifndef TOVREL_LISTFILE_MODEL_H_
#define TOVREL_LISTFILE_MODEL_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/huge_pages.h"

namespace tovrel {

// A piece of text that a field of the model holds: `size` bytes from `start` in the list
// file's text, or in the model's own text when the top bit of `start` is set. Eight bytes
// instead of a copy of each word: the model of a list file of millions of lines takes less
// memory than the file itself. Both texts are below 2 GiB.
struct TextSpan {
  uint32_t start = 0;
  uint32_t size = 0;
};

inline constexpr uint32_t kOwnTextBit = uint32_t{1} << 31;
inline constexpr size_t kMaxListTextSize = kOwnTextBit - 1;

// The model's own text starts with the fields' defaults and the stored arrow values, so
// that an entry that takes a default holds no text of its own.
inline constexpr std::string_view kFixedWords = "navy ellipse null to 1 from,to middle,to sequence";

constexpr TextSpan fixedWord(std::string_view word) {
  return {kOwnTextBit | static_cast<uint32_t>(kFixedWords.find(word)),
          static_cast<uint32_t>(word.size())};
}

// The text that marks a value the list file did not give (alias, url1, url3). Users may also
// write it themselves to skip a position.
inline constexpr std::string_view kNull = "null";

// One line of the CLASS section: a node type and its look.
struct ClassEntry {
  uint32_t lineStart = 0;  // where the entry's line starts in the list file's text
  TextSpan name;
  TextSpan color = fixedWord("navy");
  TextSpan shape = fixedWord("ellipse");
};

// One line of the RELATION section: an edge type. `arrow` holds the translated arrow keyword
// ("", "from,to", "middle,to", "from", "sequence" or "to").
struct RelationEntry {
  uint32_t lineStart = 0;
  TextSpan name;
  TextSpan alias = fixedWord(kNull);
  TextSpan arrow = fixedWord("to");
  TextSpan option = fixedWord("1");
};

// One line of the NODE section. `url1` is the web address opened on selection, `url3` the
// address of the node's picture.
struct NodeEntry {
  uint32_t lineStart = 0;
  TextSpan id;
  TextSpan category;
  TextSpan label;
  TextSpan url1 = fixedWord(kNull);
  TextSpan url3 = fixedWord(kNull);
  TextSpan option = fixedWord("1");
};

// One line of the LINK section.
struct LinkEntry {
  uint32_t lineStart = 0;
  TextSpan source;
  TextSpan target;
  TextSpan relation;
};

// The fields of each kind of entry, in the order in which a line of its section gives them.
// The reader fills them from a line's words (a RELATION line's third word is the arrow
// keyword, stored translated), the joining of a file read in two parts moves them, and tests
// print them: a field is added here, once, with its entry.
template <typename Entry>
struct EntryFields;
template <>
struct EntryFields<ClassEntry> {
  static constexpr std::array kList{&ClassEntry::name, &ClassEntry::color, &ClassEntry::shape};
};
template <>
struct EntryFields<RelationEntry> {
  static constexpr std::array kList{&RelationEntry::name, &RelationEntry::alias,
                                    &RelationEntry::arrow, &RelationEntry::option};
};
template <>
struct EntryFields<NodeEntry> {
  static constexpr std::array kList{&NodeEntry::id,   &NodeEntry::category, &NodeEntry::label,
                                    &NodeEntry::url1, &NodeEntry::url3,     &NodeEntry::option};
};
template <>
struct EntryFields<LinkEntry> {
  static constexpr std::array kList{&LinkEntry::source, &LinkEntry::target, &LinkEntry::relation};
};

// The most fields an entry has, and so the most words of a line that are read.
inline constexpr size_t kMostFields = EntryFields<NodeEntry>::kList.size();

// Everything one list file says, each list in file order. Duplicates are kept; validation
// reports them and lookups take the first entry. The lists of a large file are the largest
// arrays of a conversion; the reader sizes them once, from a count of the file's lines.
struct GraphModel {
  LargeVector<ClassEntry> category;
  LargeVector<RelationEntry> relation;
  LargeVector<NodeEntry> nodes;
  LargeVector<LinkEntry> links;

  std::string_view listText;  // the list file's text, which must outlive the model
  // The fixed words, then the fields whose text differs from the list file's (a quote made
  // "@").
  std::string ownText{kFixedWords};

  std::string_view text(TextSpan span) const {
    const char* base = (span.start & kOwnTextBit) != 0 ? ownText.data() : listText.data();
    return {base + (span.start & ~kOwnTextBit), span.size};
  }
};

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_MODEL_H_
