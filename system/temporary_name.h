#ifndef TOVREL_SYSTEM_TEMPORARY_NAME_H_
#define TOVREL_SYSTEM_TEMPORARY_NAME_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel {

// What a file system counts in the length of a name: bytes (Linux, 255 of them) or UTF-16
// units (Windows, 255 of them).
enum class NameUnits { kBytes, kUtf16 };

inline constexpr size_t kMaxNameLength = 255;

// The length of the UTF-8 file name `name` in `units`.
size_t nameLength(std::string_view name, NameUnits units);

// The name of the temporary file that a page is written to before it replaces the old one,
// for the `attempt`th try: the page's file name (UTF-8), ".", the attempt, ".tmp", as in
// family.htm.0.tmp. Where that would be longer than a name may be, the page's name is cut
// at the end of a character so that it fits: a page whose own name is legal never fails for
// its temporary file's.
std::string temporaryNameFor(std::string_view pageName, int attempt, NameUnits units,
                             size_t maxLength = kMaxNameLength);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_TEMPORARY_NAME_H_
