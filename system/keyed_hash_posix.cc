/*
 * Computes the keyed hash with Nettle: the key is set, the message taken in, and the digest
 * written as hex.
 */
#include "system/keyed_hash.h"

#include <nettle/hmac.h>

#include <cstdint>

namespace tovrel {

std::string keyedHash(std::string_view key, std::string_view message) {
  hmac_sha256_ctx context;
  // Must come before the update, as it starts the context.
  hmac_sha256_set_key(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
  hmac_sha256_update(&context, message.size(),
                     reinterpret_cast<const std::uint8_t*>(message.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  hmac_sha256_digest(&context, sizeof digest, digest);
  return hexText(std::span<const unsigned char>(digest, sizeof digest));
}

}  // namespace tovrel
