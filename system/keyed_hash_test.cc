/*
 * Checks keyedHash against fixed values that do not depend on the library behind it, sameSecret on
 * equal and differing texts, and randomHex for its length and for not repeating.
 */
#include "system/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "system/random.h"

namespace tovrel {
namespace {

// The test cases of RFC 4231 for HMAC-SHA-256, and the empty key and message: both systems'
// libraries must give the same proof.
TEST(KeyedHashTest, GivesTheStandardsValues) {
  // The key of 131 bytes is longer than SHA-256's block of 64, so it has to be hashed down first.
  // The last case passes a length of 0 for both key and message.
  const struct {
    std::string key, message, hash;
  } kCases[] = {
      {std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const auto& c : kCases) EXPECT_EQ(keyedHash(c.key, c.message), c.hash) << c.message;
}

TEST(KeyedHashTest, SecretsAreComparedWhole) {
  EXPECT_TRUE(sameSecret("0123abcd", "0123abcd"));
  EXPECT_TRUE(sameSecret("", ""));
  // In turn: the last character differs, the first differs, one too few, one too many, none.
  for (const char* other : {"0123abce", "1123abcd", "0123abc", "0123abcd0", ""}) {
    EXPECT_FALSE(sameSecret("0123abcd", other)) << other;
  }
  EXPECT_EQ(randomHex(16).size(), 32u);
  EXPECT_NE(randomHex(16), randomHex(16));
}

}  // namespace
}  // namespace tovrel
