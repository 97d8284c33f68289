#include "system/random.h"

#include <unistd.h>

#include <algorithm>

namespace tovrel {

bool fillRandom(std::span<std::byte> bytes) {
  // getentropy gives at most 256 bytes a call.
  for (size_t done = 0; done < bytes.size(); done += 256) {
    const size_t size = std::min<size_t>(bytes.size() - done, 256);
    if (getentropy(bytes.data() + done, size) != 0) return false;
  }
  return true;
}

}  // namespace tovrel
