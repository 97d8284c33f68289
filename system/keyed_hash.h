#ifndef TOVREL_SYSTEM_KEYED_HASH_H_
#define TOVREL_SYSTEM_KEYED_HASH_H_

#include <span>
#include <string>
#include <string_view>

namespace tovrel {

// HMAC-SHA-256 of `message` under `key`, as 64 lower-case hex digits: what proves that the
// one who made it holds the key, and tells nothing of the key. Empty when the system cannot
// compute it. (Nettle on POSIX systems, Windows' own BCrypt on Windows.)
std::string keyedHash(std::string_view key, std::string_view message);

// `bytes` as lower-case hex digits, two for each.
std::string hexText(std::span<const unsigned char> bytes);

// True when `a` and `b` are the same, compared in a time that tells nothing of where they
// first differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_KEYED_HASH_H_
