#ifndef TOVREL_LISTFILE_NAME_INDEX_H_
#define TOVREL_LISTFILE_NAME_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "listfile/model.h"
#include "page/bytes.h"
#include "system/huge_pages.h"

namespace tovrel {

// A bijective scramble of 64 bits.
inline uint64_t mixHash(uint64_t x) {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93u;
  x ^= x >> 32;
  return x;
}

// Names are mostly a few bytes long: the hash reads them in at most two loads of eight,
// four or one bytes each, overlapping where the name is shorter than the loads.
inline uint64_t hashName(std::string_view name, uint64_t seed) {
  const size_t size = name.size();
  uint64_t hash = mixHash(seed ^ (size * 0x9E3779B97F4A7C15u));
  size_t at = 0;
  for (; size - at > 16; at += 8) hash = mixHash(hash ^ loadBytes(name.data() + at, 8));
  uint64_t first, last = 0;
  if (size - at >= 8) {
    first = loadBytes(name.data() + at, 8), last = loadBytes(name.data() + size - 8, 8);
  } else {
    first = loadHead(name.substr(at));
  }
  return mixHash(mixHash(hash ^ first) ^ last);
}

// Finds entries of a list (nodes by id, classes and relations by name) by their name: the
// first entry of each name in list order. An open-addressing table, at most 3/4 full, whose
// slots hold the name's span, a slice of its hash and its first eight bytes, so that a lookup
// reads one slot, and the name's text only for a name longer than that.
class NameIndex {
 public:
  // An empty index with room for `count` names of `model`'s entries. The hash is seeded anew
  // for each index, so that no list file can be made to collide on purpose; tests give a
  // `seed` to have the same slots on every run.
  NameIndex(const GraphModel& model, size_t count);
  NameIndex(const GraphModel& model, size_t count, uint64_t seed);

  // Adds the name of entry `entry`; returns false, and adds nothing, if an earlier entry has
  // it. At most `count` names are added.
  bool add(TextSpan name, size_t entry);

  // The position plus one of the first entry named `name`, or 0 if there is none.
  size_t find(std::string_view name) const;

  // The same as add for many names at once, `nameOf(i)` for i below `count`: calls
  // `added(i, bool)` in order of i with what add returned.
  template <typename NameOf, typename Added>
  void addAll(size_t count, const NameOf& nameOf, const Added& added);

  // The same as find for many names at once, `nameOf(i)` for i below `count`: calls
  // `found(i, entry)` in order of i with what find returned.
  template <typename NameOf, typename Found>
  void findAll(size_t count, const NameOf& nameOf, const Found& found) const;

  // Calls `visit(entry)` with the position of each entry that is the first of its name, in
  // no particular order.
  template <typename Visit>
  void forEachFirstEntry(const Visit& visit) const;

 private:
  struct Slot {
    TextSpan name;
    uint32_t tag = 0;    // the upper half of the name's hash
    uint32_t entry = 0;  // position in the list plus one; 0 for an empty slot
    uint64_t head = 0;   // the name's first eight bytes, as loadHead gives them
  };

  size_t slotFor(std::string_view name, uint64_t hash) const;
  bool addHashed(TextSpan name, size_t entry, uint64_t hash);
  void prefetchSlot(uint64_t hash) const;
  void prefetchName(uint64_t hash) const;
  template <typename NameOf, typename Visit>
  void forEachHashed(size_t count, const NameOf& nameOf, const Visit& visit) const;

  const GraphModel* model_;
  ZeroedArray<Slot> slots_;  // a power of two of them, all zero bytes when empty
  uint64_t seed_;
};

// An index of `entries` by the member `name`, e.g. `indexByName(model, model.category,
// &ClassEntry::name)`.
template <typename Entry>
NameIndex indexByName(const GraphModel& model, const LargeVector<Entry>& entries,
                      TextSpan Entry::*name) {
  NameIndex index(model, entries.size());
  for (size_t i = 0; i < entries.size(); ++i) index.add(entries[i].*name, i);
  return index;
}

template <typename NameOf, typename Added>
void NameIndex::addAll(size_t count, const NameOf& nameOf, const Added& added) {
  const auto textOf = [&](size_t i) { return model_->text(nameOf(i)); };
  forEachHashed(count, textOf,
                [&](size_t i, uint64_t hash) { added(i, addHashed(nameOf(i), i, hash)); });
}

template <typename NameOf, typename Found>
void NameIndex::findAll(size_t count, const NameOf& nameOf, const Found& found) const {
  forEachHashed(count, nameOf,
                [&](size_t i, uint64_t hash) { found(i, slots_[slotFor(nameOf(i), hash)].entry); });
}

template <typename Visit>
void NameIndex::forEachFirstEntry(const Visit& visit) const {
  for (const Slot& slot : slots_) {
    if (slot.entry != 0) visit(size_t{slot.entry - 1});
  }
}

// Calls `visit(i, hash)` for i below `count` in order, with the hash of `nameOf(i)`, having
// asked memory for the slots and names that the visit will read a few names ahead. A large
// index does not fit in the processor's caches; fetching ahead lets the waits for memory
// overlap instead of coming one after another.
template <typename NameOf, typename Visit>
void NameIndex::forEachHashed(size_t count, const NameOf& nameOf, const Visit& visit) const {
  // Slots are fetched kAhead names ahead, and the names they hold half as far ahead, once the
  // slot has arrived.
  constexpr size_t kAhead = 16;
  uint64_t hashes[kAhead];
  for (size_t i = 0; i < count + kAhead; ++i) {
    if (i >= kAhead) visit(i - kAhead, hashes[i % kAhead]);
    if (i >= kAhead / 2 && i - kAhead / 2 < count) prefetchName(hashes[(i - kAhead / 2) % kAhead]);
    if (i < count) {
      hashes[i % kAhead] = hashName(nameOf(i), seed_);
      prefetchSlot(hashes[i % kAhead]);
    }
  }
}

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_NAME_INDEX_H_
