#include "listfile/saved_encoding.h"

#include "listfile/utf8.h"

namespace tovrel {
namespace {

#include "listfile/cp949_table.inc"

bool bitOf(const unsigned char* bits, unsigned lead, unsigned trail) {
  const unsigned at = (lead - 0x81) * 190 + (trail - 0x41);
  return (bits[at / 8] >> (at % 8)) & 1;
}

bool startsAsUtf16(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
  const std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() < 2) return false;
  for (size_t first : {0, 1}) {  // big-endian ASCII has its NULs first, little-endian second
    bool everyOther = true;
    for (size_t i = first; i < line.size() && everyOther; i += 2) everyOther = line[i] == '\0';
    if (everyOther) return true;
  }
  return false;
}

bool isCp949WithHangul(std::string_view text) {
  bool hangul = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) continue;
    if (lead == 0x80 || lead == 0xFF || i + 1 == text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x41 || trail == 0xFF || !bitOf(kCp949Pairs, lead, trail)) return false;
    hangul = hangul || bitOf(kCp949Hangul, lead, trail);
  }
  return hangul;
}

}  // namespace

SavedEncoding savedEncodingOf(std::string_view text) {
  if (startsAsUtf16(text)) return SavedEncoding::kUtf16;
  if (!isValidUtf8(text) && isCp949WithHangul(text)) return SavedEncoding::kCp949;
  return SavedEncoding::kUnknown;
}

}  // namespace tovrel
