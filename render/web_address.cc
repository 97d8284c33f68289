#include "render/web_address.h"

namespace tovrel {
namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool continuesScheme(unsigned char c) {
  return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
}

bool isAllowedScheme(std::string_view lowerName) {
  return lowerName == "http" || lowerName == "https" || lowerName == "ftp" || lowerName == "file" ||
         lowerName == "mailto" || lowerName == "tel";
}

}  // namespace

// The address is decoded byte by byte as it is read, with no copy. It can be tested as
// bytes rather than characters: UTF-8 writes every character outside ASCII with bytes
// from 0x80 up, and a decoder that turns invalid sequences into U+FFFD turns only such
// bytes into it, so any byte from 0x80 up, valid or not, is a character that ends a scheme.
bool isSafeToOpen(std::string_view address) {
  char name[6];  // the scheme in lower case, as far as the longest allowed name
  size_t length = 0;
  for (size_t i = 0; i < address.size(); ++i) {
    auto c = static_cast<unsigned char>(address[i]);
    if (c == '%' && i + 2 < address.size()) {
      const int high = hexDigitValue(address[i + 1]), low = hexDigitValue(address[i + 2]);
      if (high >= 0 && low >= 0) {
        c = static_cast<unsigned char>(high * 16 + low);
        i += 2;
      }
    }
    if (c <= 0x20) continue;
    if (c == ':') {
      return length == 0 || (length <= sizeof name && isAllowedScheme({name, length}));
    }
    if (length == 0 ? !isAsciiLetter(c) : !continuesScheme(c)) return true;  // no scheme
    if (length < sizeof name) name[length] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    ++length;
  }
  return true;
}

}  // namespace tovrel
