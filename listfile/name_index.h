#ifndef TOVREL_LISTFILE_NAME_INDEX_H_
#define TOVREL_LISTFILE_NAME_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "listfile/model.h"

namespace tovrel {

// Finds entries of a list (nodes by id, classes and relations by name) by their name: the
// first entry of each name in list order. An open-addressing table, at most 3/4 full, whose
// slots hold the name's span, a slice of its hash and its first eight bytes, so that a lookup
// reads one slot, and the name's text only for a name longer than that.
struct NameIndex {
  struct Slot {
    TextSpan name;
    uint32_t tag = 0;    // the upper half of the name's hash
    uint32_t entry = 0;  // position in the list plus one; 0 for an empty slot
    uint64_t head = 0;   // the name's first eight bytes, padded with zeros
  };
  const GraphModel* model = nullptr;
  std::vector<Slot> slots;  // a power of two of them
  uint64_t seed = 0;        // of the hash, new for each index so no file collides on purpose
};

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
  const auto load = [&](size_t at, size_t width) {
    uint64_t word = 0;
    std::memcpy(&word, name.data() + at, width);
    return word;
  };
  const size_t size = name.size();
  uint64_t hash = mixHash(seed ^ (size * 0x9E3779B97F4A7C15u));
  size_t at = 0;
  for (; size - at > 16; at += 8) hash = mixHash(hash ^ load(at, 8));
  const size_t left = size - at;
  uint64_t first, last;
  if (left >= 8) {
    first = load(at, 8), last = load(size - 8, 8);
  } else if (left >= 4) {
    first = load(at, 4), last = load(size - 4, 4);
  } else {
    first = left == 0 ? 0 : load(at, 1) | load(at + left / 2, 1) << 8 | load(size - 1, 1) << 16;
    last = 0;
  }
  return mixHash(mixHash(hash ^ first) ^ last);
}

// An empty index with room for `count` names.
NameIndex emptyIndex(const GraphModel& model, size_t count);

// Adds the name of entry `entry`; returns false, and adds nothing, if an earlier entry has it.
bool addName(NameIndex& index, TextSpan name, size_t entry);
bool addHashedName(NameIndex& index, TextSpan name, size_t entry, uint64_t hash);

// The position plus one of the first entry named `name`, or 0 if there is none.
size_t findName(const NameIndex& index, std::string_view name);

// Calls `visit(i, hash)` for i below `count` in order, with the hash of `nameOf(i)`, having
// asked memory for the slots and names that the visit will read a few names ahead. A large
// index does not fit in the processor's caches; fetching ahead lets the waits for memory
// overlap instead of coming one after another.
template <typename NameOf, typename Visit>
void forEachHashed(const NameIndex& index, size_t count, const NameOf& nameOf, const Visit& visit);

// The same for many names at once, `nameOf(i)` for i below `count`: calls `found(i, entry)`
// in order of i, with `entry` as `findName` gives it.
template <typename NameOf, typename Found>
void findNames(const NameIndex& index, size_t count, const NameOf& nameOf, const Found& found) {
  forEachHashed(index, count, nameOf,
                [&](size_t i, uint64_t hash) { found(i, findHashedName(index, nameOf(i), hash)); });
}

// An index of `entries` by the member `name`, e.g. `indexByName(model, model.category,
// &ClassEntry::name)`.
template <typename Entry>
NameIndex indexByName(const GraphModel& model, const std::vector<Entry>& entries,
                      TextSpan Entry::*name) {
  NameIndex index = emptyIndex(model, entries.size());
  for (size_t i = 0; i < entries.size(); ++i) addName(index, entries[i].*name, i);
  return index;
}

// Implementation details of the templates above.
void prefetchSlot(const NameIndex& index, uint64_t hash);
void prefetchName(const NameIndex& index, uint64_t hash);
size_t findHashedName(const NameIndex& index, std::string_view name, uint64_t hash);

template <typename NameOf, typename Visit>
void forEachHashed(const NameIndex& index, size_t count, const NameOf& nameOf, const Visit& visit) {
  // Slots are fetched kAhead names ahead, and the names they hold half as far ahead, once the
  // slot has arrived.
  constexpr size_t kAhead = 16;
  uint64_t hashes[kAhead];
  for (size_t i = 0; i < count + kAhead; ++i) {
    if (i >= kAhead) visit(i - kAhead, hashes[i % kAhead]);
    if (i >= kAhead / 2 && i - kAhead / 2 < count) {
      prefetchName(index, hashes[(i - kAhead / 2) % kAhead]);
    }
    if (i < count) {
      hashes[i % kAhead] = hashName(nameOf(i), index.seed);
      prefetchSlot(index, hashes[i % kAhead]);
    }
  }
}

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_NAME_INDEX_H_
