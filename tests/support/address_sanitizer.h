#ifndef TOVREL_TESTS_SUPPORT_ADDRESS_SANITIZER_H_
#define TOVREL_TESTS_SUPPORT_ADDRESS_SANITIZER_H_

// TOVREL_UNDER_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer, which reserves far
// more address space than a memory limit leaves and holds freed memory back: tests of memory
// limits and of memory held leave themselves out there, where its own leak check stands in
// for them.
#if defined(__SANITIZE_ADDRESS__)
#define TOVREL_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVREL_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TOVREL_UNDER_ADDRESS_SANITIZER
#define TOVREL_UNDER_ADDRESS_SANITIZER 0
#endif

namespace tovrel {

inline constexpr bool kUnderAddressSanitizer = TOVREL_UNDER_ADDRESS_SANITIZER;

}  // namespace tovrel

#endif  // TOVREL_TESTS_SUPPORT_ADDRESS_SANITIZER_H_
