/*
 * Appends text to a page in two escaped forms: the inside of a single-quoted script string, and
 * HTML text. Both add to the end of the caller's string, and the quotes around a value are left to
 * the caller. The script form copies runs of plain bytes whole and stops only where an escape is
 * needed; the HTML form goes byte by byte.
 */
#include "render/script_text.h"

namespace tovrel {
namespace {

// Only `text` is folded, so `lowerPrefix` must already be in lower case: "/SCRIPT>" matches
// "/script".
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
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

}  // namespace

// `plainStart` marks the first byte not yet copied. A `continue` leaves the current byte in that
// run, to be copied with it later.
void appendScriptString(std::string& out, std::string_view value) {
  size_t plainStart = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    const bool special = c < 0x20 || c == 0x7F || c == '\\' || c == '\'' || c == '<' || c == 0xE2;
    if (!special) continue;
    // U+2028 and U+2029 are E2 80 A8 and E2 80 A9; other E2 sequences pass unchanged.
    const bool lineSeparator = c == 0xE2 && i + 2 < value.size() && value[i + 1] == '\x80' &&
                               (value[i + 2] == '\xA8' || value[i + 2] == '\xA9');
    if (c == 0xE2 && !lineSeparator) continue;
    if (c == '<' && !opensScriptMarkup(value.substr(i + 1))) continue;

    out.append(value, plainStart, i - plainStart);
    if (lineSeparator) {
      out += value[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // Steps over the two remaining bytes of the character, so that `plainStart` lands after all
      // three.
      i += 2;
    } else if (c == '\\' || c == '\'') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '<') {
      out += "\\x3c";
    } else {
      appendHexEscape(out, c);
    }
    plainStart = i + 1;
  }
  // With nothing escaped this copies the whole value; after an escape at the very end it adds
  // nothing.
  out.append(value, plainStart, std::string_view::npos);
}

void appendHtmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace tovrel
