/*
 * Checks listenerAccount against real listening sockets, first of this process and then of a child
 * running as another user. Two pipes keep parent and child in step: one carries the child's port,
 * the other tells it when to stop.
 */
#include "system/sockets.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tovrel {
namespace {

std::string thisAccount() {
  const passwd* user = getpwuid(geteuid());
  return user != nullptr ? user->pw_name : "uid " + std::to_string(geteuid());
}

TEST(ListenerAccountTest, NamesTheAccountThatListens) {
  for (const char* address : {"127.0.0.1", "::1"}) {
    asio::io_context io;
    tcp::acceptor acceptor(io);
    // Port 0 lets the system pick a free one; local_endpoint() tells which it was.
    const tcp::endpoint endpoint(asio::ip::make_address(address), 0);
    boost::system::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(1, error);
    if (error) continue;  // no ::1 on this machine
    const tcp::endpoint listening = acceptor.local_endpoint();
    EXPECT_EQ(listenerAccount(listening), thisAccount()) << address;
    acceptor.close();
    // Once closed, the socket is no longer listed as listening, so no account is found.
    EXPECT_EQ(listenerAccount(listening), "") << address;
  }
}

// Another account's program on the port, as on a PC shared by a family: the user nobody
// (only root can become it).
TEST(ListenerAccountTest, NamesAnotherAccount) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  // A later account lookup may overwrite the record behind `nobody`, so the ids are copied out.
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  int told[2], done[2];
  ASSERT_EQ(pipe(told), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The child must drop its own copy of the write end, or its read below would never see the
    // pipe close.
    close(done[1]);
    // The group goes first: after setuid the child is no longer root and could not change it.
    if (setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
    asio::io_context io;
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    const unsigned short port = acceptor.local_endpoint().port();
    if (write(told[1], &port, sizeof port) != sizeof port) _exit(3);
    char byte;
    if (read(done[0], &byte, 1) < 0) _exit(4);  // listens until the test has looked
    _exit(0);
  }
  unsigned short port = 0;
  ASSERT_EQ(read(told[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  EXPECT_EQ(listenerAccount({asio::ip::make_address("127.0.0.1"), port}), "nobody");
  // Closing the last write end makes the child's read return 0, and it exits with 0.
  close(done[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {told[0], told[1], done[0]}) close(fd);
}

}  // namespace
}  // namespace tovrel
