/*
 * Checks userSecret and forgetUserSecret against real files. On POSIX systems the fixture points
 * XDG_STATE_HOME at a temporary folder, so the user's own key is left alone, and the tests look at
 * the files and modes left behind as well as the text returned. That variable belongs to the whole
 * process, so these tests cannot run side by side in one process. On Windows the test uses the
 * real key of the user who runs it.
 */
#include "system/user_secret.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"
#endif

namespace tovrel {
namespace {

#ifndef _WIN32
namespace fs = std::filesystem;

// The secret's folder under a folder of the test's own.
class UserSecretTest : public testing::Test {
 protected:
  void SetUp() override {
    // The right to pass through lets the user nobody get as far as the secret's folder in
    // AnotherAccountCannotReadIt, so that the refusal comes from that folder and not from this
    // one.
    fs::permissions(temp_.path, fs::perms::owner_all | fs::perms::others_exec);
    setenv("XDG_STATE_HOME", temp_.path.c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }

  fs::perms mode(const fs::path& path) {
    // Looks at a link itself, so one left in the key's place cannot pass with its target's mode.
    return fs::symlink_status(path).permissions() & fs::perms::mask;
  }

  TempFolder temp_;
  // The places that userSecret derives from XDG_STATE_HOME. They are built from temp_ and must
  // stay declared after it.
  fs::path folder_ = temp_ / "tovrel", key_ = folder_ / "serve-key";
};

TEST_F(UserSecretTest, IsMadeOnceAndKeptWhereOnlyThisUserCanRead) {
  std::string first, second;
  ASSERT_TRUE(userSecret(first).ok());
  ASSERT_TRUE(userSecret(second).ok());
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(mode(folder_), fs::perms::owner_all);
  EXPECT_EQ(mode(key_), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(UserSecretTest, AForgottenSecretIsMadeAnew) {
  std::string first, second;
  ASSERT_TRUE(userSecret(first).ok());
  forgetUserSecret();
  EXPECT_FALSE(fs::exists(key_));
  forgetUserSecret();  // none to forget
  ASSERT_TRUE(userSecret(second).ok());
  EXPECT_EQ(second.size(), 64u);
  EXPECT_NE(first, second);
}

// Programs that start together and find no key each make one: they end with the same.
TEST_F(UserSecretTest, ProgramsThatMakeItAtOnceShareOne) {
  std::vector<std::string> secrets(16);
  std::vector<std::thread> threads;
  for (std::string& secret : secrets) {
    threads.emplace_back([&secret] { EXPECT_TRUE(userSecret(secret).ok()); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& secret : secrets) EXPECT_EQ(secret, secrets.front());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A key that others could have read, or that is no key, is replaced by a new one.
TEST_F(UserSecretTest, AKeyOthersCouldReadIsMadeAnew) {
  std::string first, next;
  ASSERT_TRUE(userSecret(first).ok());
  const struct {
    const char* name;
    void (*spoil)(const fs::path& folder, const fs::path& key);
  } kSpoilt[] = {
      {"a key readable by the group",
       [](const fs::path&, const fs::path& key) {
         // Mode 0600 becomes 0640, and 0640 & 077 is 040, so readKey refuses it.
         fs::permissions(key, fs::perms::group_read, fs::perm_options::add);
       }},
      {"a folder others may enter",
       [](const fs::path& folder, const fs::path&) {
         fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
       }},
      {"a key cut short", [](const fs::path&, const fs::path& key) { fs::resize_file(key, 10); }},
      {"a link in its place",
       [](const fs::path& folder, const fs::path& key) {
         fs::rename(key, folder / "elsewhere");
         // readKey opens with O_NOFOLLOW, so the open fails and only the link is removed; the
         // whole key it leads to is not used.
         fs::create_symlink(folder / "elsewhere", key);
       }},
  };
  for (const auto& spoilt : kSpoilt) {
    spoilt.spoil(folder_, key_);
    ASSERT_TRUE(userSecret(next).ok()) << spoilt.name;
    EXPECT_NE(next, first) << spoilt.name;
    EXPECT_EQ(next.size(), 64u) << spoilt.name;
    EXPECT_EQ(mode(folder_), fs::perms::owner_all) << spoilt.name;
    EXPECT_EQ(mode(key_), fs::perms::owner_read | fs::perms::owner_write) << spoilt.name;
    first = next;
  }
}

// Another account cannot read it: tried as the user nobody (only root can become it).
TEST_F(UserSecretTest, AnotherAccountCannotReadIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can try as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  std::string secret;
  ASSERT_TRUE(userSecret(secret).ok());
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, as a process that has given up root may no longer change it. The child
    // leaves by _exit, so that it runs none of the parent's teardown: 0 means refused with EACCES,
    // 1 opened or failed otherwise, 2 could not become nobody.
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    const int key = open(key_.c_str(), O_RDONLY);
    _exit(key < 0 && errno == EACCES ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A home that cannot hold the folder, root's own too: the proof is not to be had.
TEST_F(UserSecretTest, NoPlaceForItIsAFault) {
  unsetenv("XDG_STATE_HOME");
  const char* home = getenv("HOME");
  const std::string oldHome = home != nullptr ? home : "";
  // HOME names a plain file, so the folders below it cannot be made and mkdir fails with a system
  // error, which asGiven passes on as the reason.
  setenv("HOME", (temp_ / "a file").c_str(), 1);
  std::ofstream(temp_ / "a file") << "not a folder";
  std::string secret;
  const Status status = userSecret(secret);
  // A HOME that was unset comes back empty, which localDataFolder treats alike.
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(status.what, Text::kCannotKeepSecret);
  EXPECT_EQ(status.reason.text, Text::kAsGiven);
}

#else

TEST(UserSecretTest, IsTheSameForEachCall) {
  std::string first, second;
  ASSERT_TRUE(userSecret(first).ok());
  ASSERT_TRUE(userSecret(second).ok());
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first, second);
}

#endif

}  // namespace
}  // namespace tovrel
