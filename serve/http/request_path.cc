/*
 * Turns the text of a request target into decoded segments and, under a mount, into a file path,
 * without touching the file system. mapRequestPath runs the whole chain: split and decode, check
 * each segment, strip the mount's prefix, join the rest to its root. A refusal at any step comes
 * back as nullopt and ends the chain. Splitting comes before decoding, so an encoded slash stays
 * inside its segment, where isServableSegment then refuses it.
 */
#include "serve/http/request_path.h"

#include <algorithm>
#include <array>

namespace tovrel {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One pass whose output is not scanned again: "%252e" gives "%2e", not ".". A "+" stays a plus.
std::optional<std::string> percentDecoded(std::string_view raw) {
  std::string decoded;
  decoded.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      decoded += raw[i];
      continue;
    }
    // Both digits must lie inside raw: "%2" has size 2, and 0 + 2 >= 2 refuses it, while "%2e" has
    // size 3 and passes.
    if (i + 2 >= raw.size()) return std::nullopt;
    const int high = hexValue(raw[i + 1]);
    const int low = hexValue(raw[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t length;
    char32_t point;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
      point = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      point = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      point = byte & 0x07;
    } else {
      return false;
    }
    // Keeps text[i + k] below in range; i < size here, so the subtraction cannot wrap.
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: EA B0 80 goes 0xA, 0x2B0, 0xAC00, which is 가.
      point = (point << 6) | (next & 0x3F);
    }
    // Indexed by length, so the first two entries are fillers. E0 80 AE decodes to 0x2E, below the
    // 0x800 that three bytes must reach, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Windows opens a device for these names, with any extension and with spaces before it.
bool isDeviceName(std::string_view segment) {
  // Cut at the first dot, so "nul.tar.gz" is judged as "nul"; without a dot, npos keeps the whole
  // segment.
  std::string_view stem = segment.substr(0, segment.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string name;
  for (char c : stem) name += lower(c);
  static constexpr std::array<std::string_view, 7> kNames = {"con",    "prn",     "aux",   "nul",
                                                             "conin$", "conout$", "clock$"};
  if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) return true;
  // COM0-9 and LPT0-9, also with the superscript digits ¹ ² ³ (UTF-8 C2 B9, C2 B2, C2 B3).
  const std::string_view head = std::string_view(name).substr(0, 3);
  if (head != "com" && head != "lpt") return false;
  // substr(3) would throw on a shorter name, but the check above has already returned for those.
  // "com10" leaves "10", which is no device.
  const std::string_view digit = std::string_view(name).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

bool isServableSegment(std::string_view segment) {
  // The empty test must stay first, since front() and back() need at least one character.
  if (segment.empty() || segment.front() == '.' || segment.back() == '.' || segment.back() == ' ') {
    return false;
  }
  for (char c : segment) {
    // Where char is signed, the bytes of 가 would be negative and pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return isUtf8(segment) && !isDeviceName(segment);
}

std::string urlEncoded(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("-._~").find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::optional<std::vector<std::string>> decodedSegments(std::string_view target) {
  // Cut before decoding, so an encoded "%3F" remains part of a name instead of starting a query.
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target.front() != '/') return std::nullopt;
  std::vector<std::string> segments;
  // An empty list, not nullopt; without this line the loop would refuse "/" for its empty segment.
  if (target == "/") return segments;
  target.remove_prefix(1);
  for (;;) {
    const size_t slash = target.find('/');
    std::optional<std::string> segment = percentDecoded(target.substr(0, slash));
    // Also catches a trailing slash: after "a/" the remaining target is empty.
    if (!segment || segment->empty()) return std::nullopt;
    segments.push_back(std::move(*segment));
    if (slash == std::string_view::npos) return segments;
    target.remove_prefix(slash + 1);
  }
}

std::optional<std::vector<std::string>> requestSegments(std::string_view target) {
  std::optional<std::vector<std::string>> segments = decodedSegments(target);
  if (segments && !std::all_of(segments->begin(), segments->end(), isServableSegment)) {
    return std::nullopt;
  }
  return segments;
}

std::optional<std::span<const std::string>> segmentsUnder(std::span<const std::string> segments,
                                                          std::span<const std::string> prefix) {
  // The size is tested first because std::equal reads prefix.size() elements of segments. The
  // result is a view into the caller's segments and must not outlive them.
  if (segments.size() <= prefix.size() ||
      !std::equal(prefix.begin(), prefix.end(), segments.begin())) {
    return std::nullopt;
  }
  return segments.subspan(prefix.size());
}

std::optional<std::filesystem::path> fileUnder(const std::filesystem::path& root,
                                               std::span<const std::string> segments) {
  // Checked here as well, since callers may bring segments that did not pass requestSegments. It
  // also protects the join: "/=" with an absolute path would replace the root.
  if (segments.empty() || !std::all_of(segments.begin(), segments.end(), isServableSegment)) {
    return std::nullopt;
  }
  std::filesystem::path file = root;
  for (const std::string& segment : segments) {
    // The char8_t string makes path read the bytes as UTF-8, where a plain string would be taken
    // in the system's narrow encoding on Windows.
    file /= std::u8string(segment.begin(), segment.end());
  }
  return file;
}

std::optional<std::filesystem::path> mapRequestPath(std::string_view target, const Mount& mount) {
  const std::optional<std::vector<std::string>> segments = requestSegments(target);
  if (!segments) return std::nullopt;
  const auto rest = segmentsUnder(*segments, mount.prefix);
  if (!rest) return std::nullopt;
  return fileUnder(mount.root, *rest);
}

}  // namespace tovrel
