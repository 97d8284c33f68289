#include "page/json_string.h"

namespace tovrel {
namespace {

// True for a byte that cannot stand as itself: what JSON must escape, and what could end or
// change the script the JSON stands in.
bool needsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
}

void appendEscaped(unsigned char c, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out.append("\\u00").append(1, kHex[c >> 4]).append(1, kHex[c & 15]);
  }
}

}  // namespace

void appendJsonString(std::string_view text, std::string& out) {
  out += '"';
  size_t run = 0;  // the start of the bytes that stand as themselves
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool lineSeparator = c == 0xE2 && text.substr(i + 1, 1) == "\x80" &&
                               i + 2 < text.size() &&
                               (text[i + 2] == '\xA8' || text[i + 2] == '\xA9');
    if (!needsEscape(c) && !lineSeparator) continue;
    out.append(text, run, i - run);
    if (lineSeparator) {
      out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      appendEscaped(c, out);
    }
    run = i + 1;
  }
  out.append(text, run, text.size() - run);
  out += '"';
}

}  // namespace tovrel
