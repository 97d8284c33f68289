/*
 * Computes the keyed hash with Windows' BCrypt: opens the algorithm, makes a hash with the key,
 * feeds it the message and writes the digest as hex. A step that fails gives an empty text.
 */
#include "system/keyed_hash.h"

#include "system/windows_text_win32.h"
// bcrypt.h needs windows.h before it.
#include <bcrypt.h>

namespace tovrel {

std::string keyedHash(std::string_view key, std::string_view message) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  // The flag makes this HMAC; without it the algorithm is plain SHA-256.
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    return "";
  }
  BCRYPT_HASH_HANDLE hash = nullptr;
  UCHAR digest[32];
  // The chain stops at the first failure, so a hash that could not be made is neither fed nor
  // finished.
  const bool made =
      BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0,
                                      reinterpret_cast<PUCHAR>(const_cast<char*>(key.data())),
                                      static_cast<ULONG>(key.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptHashData(hash,
                                    reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
                                    static_cast<ULONG>(message.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0));
  // Both handles are released before `made` is looked at, so that a failure leaks neither.
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!made) return "";
  return hexText(std::span<const unsigned char>(digest, sizeof digest));
}

}  // namespace tovrel
