#ifndef TOVREL_SYSTEM_RANDOM_H_
#define TOVREL_SYSTEM_RANDOM_H_

#include <cstddef>
#include <span>
#include <string>

namespace tovrel {

// Fills `bytes` from the system's source of random numbers for secrets; false when it has
// none to give.
bool fillRandom(std::span<std::byte> bytes);

// `bytes` random bytes as lower-case hex digits; empty when the system has none to give.
std::string randomHex(size_t bytes);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_RANDOM_H_
