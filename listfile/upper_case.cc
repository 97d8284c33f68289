#include "listfile/upper_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "listfile/utf8.h"

namespace tovrel {

namespace {

struct UpperCaseMapping {
  char32_t from;
  char32_t to[3];
  uint8_t count;
};

#include "listfile/upper_case_table.inc"

void appendUpper(char32_t cp, std::string* out) {
  const auto* end = std::end(kUpperCaseTable);
  const auto* it =
      std::lower_bound(std::begin(kUpperCaseTable), end, cp,
                       [](const UpperCaseMapping& m, char32_t key) { return m.from < key; });
  if (it == end || it->from != cp) {
    appendUtf8(cp, *out);
    return;
  }
  for (int i = 0; i < it->count; ++i) appendUtf8(it->to[i], *out);
}

}  // namespace

std::string upperCaseFull(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char c = utf8[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      // ASCII needs no table lookup; header lines are mostly ASCII.
      out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      ++pos;
    } else {
      appendUpper(decodeCodePoint(utf8, pos), &out);
    }
  }
  return out;
}

}  // namespace tovrel
