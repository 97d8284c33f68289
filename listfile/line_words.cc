#include "listfile/line_words.h"

#include <cstdint>

#include "listfile/utf8.h"

namespace tovrel {
namespace {

// What a byte can be, seen on its own. Lead bytes of the multi-byte white-space characters
// need a look at what follows; every other byte of valid UTF-8 decides by itself.
enum ByteKind : uint8_t { kWord, kSpace, kLineEnd, kMaybeSpace, kQuote };

struct ByteKinds {
  ByteKind of[256];
  constexpr ByteKinds() : of() {
    for (int c = 0; c < 256; ++c) of[c] = kWord;
    for (int c = 0x09; c <= 0x0D; ++c) of[c] = kSpace;
    for (int c = 0x1C; c <= 0x20; ++c) of[c] = kSpace;
    of['\n'] = of['\r'] = kLineEnd;
    of[0xC2] = of[0xE1] = of[0xE2] = of[0xE3] = kMaybeSpace;
    of['\''] = kQuote;
  }
};
constexpr ByteKinds kKinds;

ByteKind kindAt(std::string_view text, size_t pos) {
  return kKinds.of[static_cast<unsigned char>(text[pos])];
}

// Moves `pos` over white space; returns false at a line end or the end of the text.
bool skipSpace(std::string_view text, size_t& pos) {
  while (pos < text.size()) {
    switch (kindAt(text, pos)) {
      case kSpace:
        ++pos;
        break;
      case kMaybeSpace:
        if (const size_t length = whiteSpaceLength(text.substr(pos)); length != 0) {
          pos += length;
          break;
        }
        return true;
      case kLineEnd:
        return false;
      default:
        return true;
    }
  }
  return false;
}

// Moves `pos` to the end of the word that starts there.
void skipWord(std::string_view text, size_t& pos, bool& hasQuote) {
  while (pos < text.size()) {
    switch (kindAt(text, pos)) {
      case kWord:
        ++pos;
        break;
      case kQuote:
        hasQuote = true;
        ++pos;
        break;
      case kMaybeSpace:
        if (whiteSpaceLength(text.substr(pos)) != 0) return;
        ++pos;
        break;
      default:
        return;
    }
  }
}

}  // namespace

LineWords nextLineWords(std::string_view text, size_t& pos) {
  LineWords words;
  size_t firstStart = pos, lastEnd = pos;
  while (skipSpace(text, pos)) {
    const size_t start = pos;
    skipWord(text, pos, words.hasQuote);
    if (words.count == 0) firstStart = start;
    if (words.count < words.word.size()) words.word[words.count] = text.substr(start, pos - start);
    ++words.count;
    lastEnd = pos;
  }
  words.trimmed = text.substr(firstStart, lastEnd - firstStart);
  if (pos < text.size()) {
    pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  }
  return words;
}

}  // namespace tovrel
