/*
 * Turns bytes from fillRandom into hex text, two digits a byte: 16 bytes give 32 digits.
 */
#include "system/random.h"

#include <vector>

#include "system/keyed_hash.h"

namespace tovrel {

std::string randomHex(size_t bytes) {
  std::vector<std::byte> random(bytes);
  if (!fillRandom(random)) return "";
  return hexText(std::span<const unsigned char>(
      reinterpret_cast<const unsigned char*>(random.data()), random.size()));
}

}  // namespace tovrel
