#ifndef TOVREL_LISTFILE_SECTIONS_H_
#define TOVREL_LISTFILE_SECTIONS_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tovrel {

enum class Section { kNone, kProject, kClass, kRelation, kNode, kLink, kEnd };

// The section that an upper-cased header names: the first of the section words that occurs
// in it.
std::optional<Section> sectionFor(std::string_view upperHeader);

// Whether a line starts at `at`: at the text's start or after LF or CR.
bool isLineStart(std::string_view text, size_t at);

// At most how many entries each list of the model takes: the lines of its sections.
struct ListLines {
  size_t category = 0;
  size_t relation = 0;
  size_t nodes = 0;
  size_t links = 0;
};

// A list file's text seen from its headers before it is read: where its reading is split in
// two parts, and where each section starts, from which each part counts the lines of its
// lists, so that they are sized once instead of growing.
struct ListOutline {
  struct Header {
    size_t start;  // of its line
    Section section;
  };
  std::vector<Header> headers;
  size_t split = 0;  // where the second part starts; the text's size when there is none
};

// The outline of `text` read in two parts from `split`, a line start or the text's size.
ListOutline outlineList(std::string_view text, size_t split);

// The same, split where reading in two parts goes best: at the header nearest the middle,
// within the middle half, so that the second part starts knowing its section; in one part
// when there is none.
ListOutline outlineListSplitNearMiddle(std::string_view text);

// The lines of each list of the model that start from `from` to `to` of the outlined text.
ListLines linesBetween(std::string_view text, const ListOutline& outline, size_t from, size_t to);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_SECTIONS_H_
