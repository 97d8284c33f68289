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
    of[0x0A] = of[0x0D] = kLineEnd;  // LF, CR
    of[0xC2] = of[0xE1] = of[0xE2] = of[0xE3] = kMaybeSpace;
    of[0x27] = kQuote;  // '
  }
};
constexpr ByteKinds kKinds;

// The length of the white-space character at `at`, whose lead byte may start one; 0 if it
// is not white space.
size_t spaceLengthAt(const unsigned char* at, const unsigned char* end) {
  return whiteSpaceLength(
      std::string_view(reinterpret_cast<const char*>(at), static_cast<size_t>(end - at)));
}

// Moves `at` over white space; returns false at a line end or the end of the text.
bool skipSpace(const unsigned char*& at, const unsigned char* end) {
  while (at != end) {
    switch (kKinds.of[*at]) {
      case kSpace:
        ++at;
        break;
      case kMaybeSpace:
        if (const size_t length = spaceLengthAt(at, end); length != 0) {
          at += length;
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

// Moves `at` to the end of the word that starts there.
void skipWord(const unsigned char*& at, const unsigned char* end, bool& hasQuote) {
  for (;;) {
    while (at != end && kKinds.of[*at] == kWord) ++at;
    if (at == end) return;
    const ByteKind kind = kKinds.of[*at];
    if (kind == kQuote) {
      hasQuote = true;
    } else if (kind != kMaybeSpace || spaceLengthAt(at, end) != 0) {
      return;
    }
    ++at;
  }
}

}  // namespace

LineWords nextLineWords(std::string_view text, size_t& pos) {
  LineWords words;
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = begin + text.size();
  const unsigned char* at = begin + pos;
  const unsigned char *firstStart = at, *lastEnd = at;
  while (skipSpace(at, end)) {
    const unsigned char* start = at;
    skipWord(at, end, words.hasQuote);
    if (words.count == 0) firstStart = start;
    if (words.count < words.word.size()) {
      words.word[words.count] = text.substr(start - begin, at - start);
    }
    ++words.count;
    lastEnd = at;
  }
  words.trimmed = text.substr(firstStart - begin, lastEnd - firstStart);
  pos = at - begin;
  if (pos < text.size()) {
    pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  }
  return words;
}

}  // namespace tovrel
