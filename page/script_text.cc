#include "page/script_text.h"

#include <cstdint>

#include "page/bytes.h"

namespace tovrel {
namespace {

// The bytes that may need escaping in a script string. All others are copied in runs.
struct SpecialBytes {
  bool is[256];
  constexpr SpecialBytes() : is() {
    for (int c = 0; c < 0x20; ++c) is[c] = true;
    is[0x7F] = is[0x5C] = is[0x27] = is[0x3C] = true;  // DEL, backslash, quote, <
    is[0xE2] = true;                                   // lead byte of U+2028 and U+2029
  }
};
constexpr SpecialBytes kScriptSpecial;

// True when some byte of `eight` is below 0x20, or is 0x7F, "\\", "'", "<" or 0xE2: a
// test of eight bytes at once, as values that need no escaping are the usual ones.
bool mayHoldSpecial(uint64_t eight) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const auto hasZero = [&](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  const auto hasByte = [&](unsigned char c) { return hasZero(eight ^ (kOnes * c)); };
  const uint64_t below20 = (eight - kOnes * 0x20) & ~eight & kHigh;
  return (below20 | hasByte(0x7F) | hasByte('\\') | hasByte('\'') | hasByte('<') | hasByte(0xE2)) !=
         0;
}

bool needsScriptEscaping(std::string_view value) {
  const char* bytes = value.data();
  const size_t size = value.size();
  if (size >= 8) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
      if (mayHoldSpecial(loadBytes(bytes + i, 8))) return true;
    }
    return mayHoldSpecial(loadBytes(bytes + size - 8, 8));  // the last bytes, overlapping
  }
  // Shorter values are read whole; the unused bytes of a value of fewer than four are filled
  // with "a", which needs nothing.
  if (size >= 4) return mayHoldSpecial(loadHead(value));
  if (size == 0) return false;
  return mayHoldSpecial(loadShortText(value) | 0x6161616161000000u);
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// A "<" that the HTML parser could take as the end of the script element or the start of
// an escaped-text state.
bool opensScriptMarkup(std::string_view rest) {
  return startsWithIgnoringAsciiCase(rest, "/script") ||
         startsWithIgnoringAsciiCase(rest, "script") || startsWithIgnoringAsciiCase(rest, "!--");
}

void appendHexEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
  out.append(escape, sizeof escape);
}

}  // namespace

void appendScriptString(std::string& out, std::string_view value) {
  if (!needsScriptEscaping(value)) {
    out.append(value);
    return;
  }
  size_t plainStart = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (!kScriptSpecial.is[c]) continue;
    // U+2028 and U+2029 are E2 80 A8 and E2 80 A9; other E2 sequences pass unchanged.
    const bool lineSeparator = c == 0xE2 && i + 2 < value.size() && value[i + 1] == '\x80' &&
                               (value[i + 2] == '\xA8' || value[i + 2] == '\xA9');
    if (c == 0xE2 && !lineSeparator) continue;
    if (c == '<' && !opensScriptMarkup(value.substr(i + 1))) continue;

    out.append(value.data() + plainStart, i - plainStart);
    if (lineSeparator) {
      out.append(value[i + 2] == '\xA8' ? "\\u2028" : "\\u2029", 6);
      i += 2;
    } else if (c == '\\' || c == '\'') {
      const char escape[] = {'\\', static_cast<char>(c)};
      out.append(escape, 2);
    } else if (c == '<') {
      out.append("\\x3c", 4);
    } else {
      appendHexEscape(out, c);
    }
    plainStart = i + 1;
  }
  out.append(value.data() + plainStart, value.size() - plainStart);
}

void appendHtmlEscaped(std::string& out, std::string_view text) {
  size_t plainStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view reference;
    switch (text[i]) {
      case '&':
        reference = "&amp;";
        break;
      case '<':
        reference = "&lt;";
        break;
      case '>':
        reference = "&gt;";
        break;
      case '"':
        reference = "&quot;";
        break;
      default:
        continue;
    }
    out.append(text.data() + plainStart, i - plainStart);
    out.append(reference);
    plainStart = i + 1;
  }
  out.append(text.data() + plainStart, text.size() - plainStart);
}

bool needsHtmlEscaping(std::string_view text) {
  for (const char c : text) {
    if (c == '&' || c == '<' || c == '>' || c == '"') return true;
  }
  return false;
}

}  // namespace tovrel
