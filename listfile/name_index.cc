#include "listfile/name_index.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>

namespace tovrel {
namespace {

uint64_t newHashSeed() {
  static const uint64_t base =
      (uint64_t{std::random_device{}()} << 32) ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  static std::atomic<uint64_t> counter = 0;  // indexes may be made on two threads at once
  return mixHash(base + ++counter * 0x9E3779B97F4A7C15u);
}

void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;  // a hint only; other compilers go without it
#endif
}

uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

// The first eight bytes of `name`, or, for a shorter one, all its bytes in an order fixed by
// its size. Loads of fixed width: a copy of a varying number of bytes into the word would
// stall the load that reads it back.
uint64_t headOf(std::string_view name) {
  const auto load = [&](size_t at, size_t width) {
    uint64_t word = 0;
    std::memcpy(&word, name.data() + at, width);
    return word;
  };
  const size_t size = name.size();
  if (size >= 8) return load(0, 8);
  if (size >= 4) return load(0, 4) | load(size - 4, 4) << 32;
  if (size == 0) return 0;
  return load(0, 1) | load(size / 2, 1) << 8 | load(size - 1, 1) << 16;
}

bool holds(const NameIndex& index, const NameIndex::Slot& slot, std::string_view name, uint32_t tag,
           uint64_t head) {
  if (slot.tag != tag || slot.name.size != name.size() || slot.head != head) return false;
  if (name.size() <= 8) return true;
  const std::string_view held = index.model->text(slot.name);
  return std::memcmp(held.data() + 8, name.data() + 8, name.size() - 8) == 0;
}

// The position of the slot that holds `name`, or of the empty slot where it would go.
size_t slotFor(const NameIndex& index, std::string_view name, uint64_t hash) {
  const uint32_t tag = tagOf(hash);
  const uint64_t head = headOf(name);
  const size_t mask = index.slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const NameIndex::Slot& slot = index.slots[i];
    if (slot.entry == 0 || holds(index, slot, name, tag, head)) return i;
  }
}

}  // namespace

NameIndex emptyIndex(const GraphModel& model, size_t count) {
  NameIndex index;
  index.model = &model;
  index.seed = newHashSeed();
  size_t capacity = 8;
  while (capacity / 4 * 3 < count) capacity *= 2;  // at most three quarters full
  index.slots.resize(capacity);
  return index;
}

bool addName(NameIndex& index, TextSpan name, size_t entry) {
  return addHashedName(index, name, entry, hashName(index.model->text(name), index.seed));
}

bool addHashedName(NameIndex& index, TextSpan name, size_t entry, uint64_t hash) {
  const std::string_view text = index.model->text(name);
  NameIndex::Slot& slot = index.slots[slotFor(index, text, hash)];
  if (slot.entry != 0) return false;
  // Fewer than 2^32 entries: more would need hundreds of gigabytes for the model first.
  slot = {name, tagOf(hash), static_cast<uint32_t>(entry + 1), headOf(text)};
  return true;
}

size_t findName(const NameIndex& index, std::string_view name) {
  return findHashedName(index, name, hashName(name, index.seed));
}

void prefetchSlot(const NameIndex& index, uint64_t hash) {
  prefetch(&index.slots[hash & (index.slots.size() - 1)]);
}

void prefetchName(const NameIndex& index, uint64_t hash) {
  const NameIndex::Slot& slot = index.slots[hash & (index.slots.size() - 1)];
  if (slot.entry != 0 && slot.name.size > 8) prefetch(index.model->text(slot.name).data() + 8);
}

size_t findHashedName(const NameIndex& index, std::string_view name, uint64_t hash) {
  return index.slots[slotFor(index, name, hash)].entry;
}

}  // namespace tovrel
