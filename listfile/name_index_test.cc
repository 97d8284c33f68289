#include "listfile/name_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tovrel {
namespace {

constexpr uint64_t kSeed = 0x5EED;

// A model whose text holds `names`, one after another, with the span of each.
struct Names {
  std::string text;
  GraphModel model;
  std::vector<TextSpan> spans;

  explicit Names(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      spans.push_back({static_cast<uint32_t>(text.size()), static_cast<uint32_t>(name.size())});
      text += name;
    }
    model.listText = text;
  }
};

// Names whose first slot, in an index of `capacity` slots, is `slot`.
std::vector<std::string> namesStartingAt(size_t slot, size_t capacity, size_t count,
                                         const std::string& prefix) {
  std::vector<std::string> found;
  for (int i = 0; found.size() < count; ++i) {
    std::string name = prefix + std::to_string(i);
    if ((hashName(name, kSeed) & (capacity - 1)) == slot) found.push_back(name);
  }
  return found;
}

TEST(NameIndexTest, FindsEveryLengthAndTellsApartNamesThatShareTheirFirstEightBytes) {
  std::vector<std::string> names;
  for (size_t length = 0; length <= 17; ++length) names.push_back(std::string(length, 'n'));
  for (const char* name : {"abcdefgh", "abcdefgh1", "abcdefgh2", "abcdefghij", "abcdefgh12345678",
                           "abcdefgh12345679", "ab", "ba", "aab", "aba", "\xED\x95\x9C"}) {
    names.push_back(name);
  }
  Names held(names);
  NameIndex index(held.model, names.size(), kSeed);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(index.add(held.spans[i], i)) << names[i];
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.find(names[i]), i + 1) << names[i];
  for (const char* absent : {"abcdefgh3", "abcdefgh123456780", "abcdefghi", "nnnnnnnnnnnnnnnnnn",
                             "b", "aa", "\xED\x95"}) {
    EXPECT_EQ(index.find(absent), 0u) << absent;
  }
}

TEST(NameIndexTest, FirstEntryOfANameWins) {
  Names held({"p1", "p2", "p1", "p1"});
  NameIndex index(held.model, 4, kSeed);
  EXPECT_TRUE(index.add(held.spans[0], 0));
  EXPECT_TRUE(index.add(held.spans[1], 1));
  EXPECT_FALSE(index.add(held.spans[2], 2));
  EXPECT_FALSE(index.add(held.spans[3], 3));
  EXPECT_EQ(index.find("p1"), 1u);
  std::set<size_t> firsts;
  index.forEachFirstEntry([&](size_t entry) { firsts.insert(entry); });
  EXPECT_EQ(firsts, (std::set<size_t>{0, 1}));
}

// Six names in eight slots, all wanting the last one: each probe runs on past the end of the
// table to its start, past slots of other names, and a missing name's probe still ends.
TEST(NameIndexTest, FullTableWithCollisionsThatWrapAround) {
  const std::vector<std::string> names = namesStartingAt(7, 8, 7, "name");
  const std::vector<std::string> heldNames(names.begin(), names.begin() + 6);
  Names held(heldNames);
  NameIndex index(held.model, 6, kSeed);
  for (size_t i = 0; i < 6; ++i) ASSERT_TRUE(index.add(held.spans[i], i));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(index.find(heldNames[i]), i + 1) << heldNames[i];
  EXPECT_EQ(index.find(names[6]), 0u);  // wants slot 7 too, finds the one free slot
  EXPECT_EQ(index.find("other"), 0u);
}

TEST(NameIndexTest, ManyAtOnceGiveWhatOneAtATimeGives) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("node-with-a-long-id-" + std::to_string(i % 200));
  Names held(names);
  NameIndex one(held.model, names.size(), kSeed), many(held.model, names.size(), kSeed);
  std::vector<bool> addedOne, addedMany;
  for (size_t i = 0; i < names.size(); ++i) addedOne.push_back(one.add(held.spans[i], i));
  many.addAll(
      names.size(), [&](size_t i) { return held.spans[i]; },
      [&](size_t i, bool added) {
        EXPECT_EQ(i, addedMany.size());
        addedMany.push_back(added);
      });
  EXPECT_EQ(addedMany, addedOne);
  const auto probe = [&](size_t i) { return std::string_view(names[(i * 7) % names.size()]); };
  size_t calls = 0;
  many.findAll(names.size(), probe, [&](size_t i, size_t entry) {
    EXPECT_EQ(i, calls++);
    EXPECT_EQ(entry, one.find(probe(i))) << probe(i);
  });
  EXPECT_EQ(calls, names.size());
}

}  // namespace
}  // namespace tovrel
