#ifndef TOVREL_SYSTEM_RANDOM_H_
#define TOVREL_SYSTEM_RANDOM_H_

#include <cstddef>
#include <span>

namespace tovrel {

// Fills `bytes` from the system's source of random numbers for secrets; false when it has
// none to give.
bool fillRandom(std::span<std::byte> bytes);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_RANDOM_H_
