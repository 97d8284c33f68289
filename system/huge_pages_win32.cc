#include "system/huge_pages.h"

#include <cstdlib>

namespace tovrel {

// Large pages on Windows need the "lock pages in memory" privilege, which a user's program
// does not hold: plain zeroed memory.
void* allocateLarge(size_t bytes) { return std::calloc(bytes > 0 ? bytes : 1, 1); }

void freeLarge(void* data, size_t) noexcept { std::free(data); }

}  // namespace tovrel
