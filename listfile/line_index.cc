#include "listfile/line_index.h"

#include <algorithm>

namespace tovrel {

LineIndex indexLines(std::string_view text) {
  LineIndex lines{text, {0}};
  for (size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
       at = text.find_first_of("\r\n", at)) {
    at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    lines.starts.push_back(at);
  }
  return lines;
}

size_t lineNumberAt(const LineIndex& lines, size_t at) {
  return std::upper_bound(lines.starts.begin(), lines.starts.end(), at) - lines.starts.begin();
}

std::string_view lineText(const LineIndex& lines, size_t number) {
  const size_t start = lines.starts[number - 1];
  std::string_view line = lines.text.substr(start);
  return line.substr(0, line.find_first_of("\r\n"));
}

}  // namespace tovrel
