#ifndef TOVREL_TESTS_SUPPORT_ADDRESS_SANITIZER_H_
#define TOVREL_TESTS_SUPPORT_ADDRESS_SANITIZER_H_

namespace tovrel {

// True in a build under AddressSanitizer, which reserves far more address space than a memory
// limit leaves and holds freed memory back: tests of memory limits and of memory held skip
// themselves there, where its own leak check stands in for them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace tovrel

#endif  // TOVREL_TESTS_SUPPORT_ADDRESS_SANITIZER_H_
