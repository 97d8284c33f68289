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

size_t capacityFor(size_t count) {
  size_t capacity = 8;
  while (capacity / 4 * 3 < count) capacity *= 2;  // at most three quarters full
  return capacity;
}

}  // namespace

NameIndex::NameIndex(const GraphModel& model, size_t count)
    : NameIndex(model, count, newHashSeed()) {}

NameIndex::NameIndex(const GraphModel& model, size_t count, uint64_t seed)
    : model_(&model), slots_(capacityFor(count)), seed_(seed) {}

// The position of the slot that holds `name`, or of the empty slot where it would go. A slot
// holds it when tag, size and first eight bytes agree, and, for a name longer than eight
// bytes, the rest of its text.
size_t NameIndex::slotFor(std::string_view name, uint64_t hash) const {
  const uint32_t tag = tagOf(hash);
  const uint64_t head = loadHead(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0) return i;
    if (slot.tag != tag || slot.name.size != name.size() || slot.head != head) continue;
    if (name.size() <= 8) return i;
    const std::string_view held = model_->text(slot.name);
    if (std::memcmp(held.data() + 8, name.data() + 8, name.size() - 8) == 0) return i;
  }
}

bool NameIndex::add(TextSpan name, size_t entry) {
  return addHashed(name, entry, hashName(model_->text(name), seed_));
}

bool NameIndex::addHashed(TextSpan name, size_t entry, uint64_t hash) {
  const std::string_view text = model_->text(name);
  Slot& slot = slots_[slotFor(text, hash)];
  if (slot.entry != 0) return false;
  // Fewer than 2^32 entries: more would need hundreds of gigabytes for the model first.
  slot = {name, tagOf(hash), static_cast<uint32_t>(entry + 1), loadHead(text)};
  return true;
}

size_t NameIndex::find(std::string_view name) const {
  return slots_[slotFor(name, hashName(name, seed_))].entry;
}

void NameIndex::prefetchSlot(uint64_t hash) const { prefetch(&slots_[hash & (slots_.size() - 1)]); }

void NameIndex::prefetchName(uint64_t hash) const {
  const Slot& slot = slots_[hash & (slots_.size() - 1)];
  if (slot.entry != 0 && slot.name.size > 8) prefetch(model_->text(slot.name).data() + 8);
}

}  // namespace tovrel
