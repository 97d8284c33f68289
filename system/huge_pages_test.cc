/*
 * Checks allocateLarge, LargeVector and ZeroedArray with small and large blocks: the memory comes
 * zeroed, can be written to its last byte, and elements outlive growth, copying and moving.
 */
#include "system/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace tovrel {
namespace {

// Sizes on both sides of the plain allocations and of the huge pages' 2 MiB.
constexpr size_t kSizes[] = {0, 1, 4095, 4096, (2 << 20) - 1, 2 << 20, (2 << 20) + 1, 9 << 20};

TEST(HugePages, LargeMemoryComesZeroedAndWritableToItsEnd) {
  for (const size_t size : kSizes) {
    SCOPED_TRACE(size);
    auto* bytes = static_cast<unsigned char*>(allocateLarge(size));
    // Holds for size 0 too, where a pointer must come back though nothing may be written to it.
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; }));
    std::fill(bytes, bytes + size, 0xA5);
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0xA5; }));
    freeLarge(bytes, size);
  }
}

TEST(HugePages, VectorKeepsItsElementsAcrossLargeGrowth) {
  LargeVector<uint64_t> numbers;
  numbers.reserve(1000);
  // 3,000,000 numbers of 8 bytes are 24,000,000 bytes, from 8,000 reserved, so the elements move
  // through blocks on both sides of 2 MiB. Times 7, a value is not just its index.
  for (uint64_t i = 0; i < 3'000'000; ++i) numbers.push_back(i * 7);  // grows past 16 MiB
  for (uint64_t i = 0; i < numbers.size(); i += 999) ASSERT_EQ(numbers[i], i * 7);
  LargeVector<uint64_t> copy = numbers;
  EXPECT_EQ(copy, numbers);
}

struct Pair {
  uint32_t key;
  uint32_t value;
};

TEST(HugePages, ZeroedArrayStartsEmptyAndMovesItsElements) {
  // At 8 bytes a pair, the sizes are 24 bytes and 8 MiB, one on each side of 2 MiB.
  for (const size_t size : {size_t{3}, size_t{1} << 20}) {
    ZeroedArray<Pair> pairs(size);
    ASSERT_EQ(pairs.size(), size);
    EXPECT_TRUE(std::all_of(pairs.begin(), pairs.end(),
                            [](const Pair& p) { return p.key == 0 && p.value == 0; }));
    pairs[size - 1] = {1, 2};
    ZeroedArray<Pair> moved = std::move(pairs);
    EXPECT_EQ(pairs.size(), 0u);  // NOLINT(bugprone-use-after-move): moved from is empty
    EXPECT_EQ(moved[size - 1].value, 2u);
    // Move assignment swaps, so the temporary takes the old block with its old size and frees it.
    moved = ZeroedArray<Pair>(2);
    EXPECT_EQ(moved.size(), 2u);
  }
}

}  // namespace
}  // namespace tovrel
