/*
 * Fills a buffer from the system's preferred CNG generator.
 */
#include "system/random.h"

#include <windows.h>
// bcrypt.h needs windows.h before it.
#include <bcrypt.h>

#include <limits>

namespace tovrel {

bool fillRandom(std::span<std::byte> bytes) {
  // BCryptGenRandom takes its length as a ULONG, so a longer span is refused, not cut.
  if (bytes.size() > std::numeric_limits<ULONG>::max()) return false;
  return BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()),
                         static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace tovrel
