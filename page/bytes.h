#ifndef TOVREL_PAGE_BYTES_H_
#define TOVREL_PAGE_BYTES_H_

// Reading the bytes of short texts in loads of fixed width, which compilers keep in
// registers: a copy of a varying number of bytes into a word would stall the load that reads
// it back. Used where every name and value of a large list file passes: hashing, comparing
// names and testing values for bytes to escape.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tovrel {

// `width` (at most 8) bytes from `at` as one number, whatever their alignment.
inline uint64_t loadBytes(const char* at, size_t width) {
  uint64_t word = 0;
  std::memcpy(&word, at, width);
  return word;
}

// The bytes of a text of fewer than 4 bytes, each at least once: its first, middle and last
// byte in the low three bytes of the result; 0 for the empty text.
inline uint64_t loadShortText(std::string_view text) {
  const size_t size = text.size();
  if (size == 0) return 0;
  const char* at = text.data();
  return loadBytes(at, 1) | loadBytes(at + size / 2, 1) << 8 | loadBytes(at + size - 1, 1) << 16;
}

// The first eight bytes of `text`, or for a shorter one all its bytes in an order fixed by
// its size: two overlapping loads of four, or loadShortText.
inline uint64_t loadHead(std::string_view text) {
  const size_t size = text.size();
  if (size >= 8) return loadBytes(text.data(), 8);
  if (size >= 4) return loadBytes(text.data(), 4) | loadBytes(text.data() + size - 4, 4) << 32;
  return loadShortText(text);
}

}  // namespace tovrel

#endif  // TOVREL_PAGE_BYTES_H_
