#include "system/temporary_name.h"

namespace tovrel {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the UTF-8 character that starts with `lead`, in `units`: a character beyond
// U+FFFF takes two UTF-16 units, every other one.
size_t unitsOf(unsigned char lead, size_t bytes, NameUnits units) {
  if (units == NameUnits::kBytes) return bytes;
  return lead >= 0xF0 ? 2 : 1;
}

}  // namespace

size_t nameLength(std::string_view name, NameUnits units) {
  if (units == NameUnits::kBytes) return name.size();
  size_t length = 0;
  for (const char c : name) {
    if (!isContinuation(c)) length += unitsOf(static_cast<unsigned char>(c), 0, units);
  }
  return length;
}

std::string temporaryNameFor(std::string_view pageName, int attempt, NameUnits units,
                             size_t maxLength) {
  // Appended piece by piece: GCC 12 warns wrongly about a concatenated temporary here.
  std::string suffix = ".";
  suffix += std::to_string(attempt);
  suffix += ".tmp";
  const size_t room = maxLength > suffix.size() ? maxLength - suffix.size() : 0;
  size_t kept = 0, used = 0;
  while (kept < pageName.size()) {
    size_t end = kept + 1;
    while (end < pageName.size() && isContinuation(pageName[end])) ++end;
    const size_t length = unitsOf(static_cast<unsigned char>(pageName[kept]), end - kept, units);
    if (used + length > room) break;
    used += length;
    kept = end;
  }
  std::string name(pageName.substr(0, kept));
  name += suffix;
  return name;
}

}  // namespace tovrel
