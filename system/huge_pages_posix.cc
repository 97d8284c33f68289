#include "system/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tovrel {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Below a huge page the mapping would cost more than it saves; calloc's zeros come from the
// system too for blocks of more than its threshold.
bool isLarge(size_t bytes) { return bytes >= kHugePage; }

size_t mappedSize(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

// The mapping starts on a huge page's boundary, which the kernel needs to back it with huge
// pages: a mapping of one huge page more is made, and its ends beyond the aligned part given
// back.
void* allocateLarge(size_t bytes) {
  if (!isLarge(bytes)) return std::calloc(bytes > 0 ? bytes : 1, 1);
  const size_t size = mappedSize(bytes);
  if (size < bytes || size + kHugePage < size) return nullptr;
  void* mapped =
      mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(mapped, aligned - start);
  const size_t tail = start + kHugePage - aligned;
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint; may be refused
#endif
  return reinterpret_cast<void*>(aligned);
}

void freeLarge(void* data, size_t bytes) noexcept {
  if (!isLarge(bytes)) {
    std::free(data);
    return;
  }
  munmap(data, mappedSize(bytes));
}

}  // namespace tovrel
