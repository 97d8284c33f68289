#include "listfile/upper_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tovrel {

namespace {

struct UpperCaseMapping {
  char32_t from;
  char32_t to[3];
  uint8_t count;
};

#include "listfile/upper_case_table.inc"

// Decodes the code point starting at utf8[*pos] and advances *pos past it. The input is known
// to be valid UTF-8, so the lead byte alone gives the length.
char32_t decode(std::string_view utf8, size_t* pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(*pos);
  int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) cp = (cp << 6) | (byte(*pos + i) & 0x3F);
  *pos += length;
  return cp;
}

void encode(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void appendUpper(char32_t cp, std::string* out) {
  const auto* end = std::end(kUpperCaseTable);
  const auto* it =
      std::lower_bound(std::begin(kUpperCaseTable), end, cp,
                       [](const UpperCaseMapping& m, char32_t key) { return m.from < key; });
  if (it == end || it->from != cp) {
    encode(cp, out);
    return;
  }
  for (int i = 0; i < it->count; ++i) encode(it->to[i], out);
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
      appendUpper(decode(utf8, &pos), &out);
    }
  }
  return out;
}

}  // namespace tovrel
