#include "serve/live/feed/live_feed.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace tovrel {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

LiveVersion version(std::uint64_t number, const std::string& message) {
  return {number, std::make_shared<const std::string>("page " + std::to_string(number)),
          std::make_shared<const std::string>(message), nullptr};
}

// A made-up connection or socket, told apart by its address alone: the feed only holds them
// and compares them.
template <typename T>
std::shared_ptr<T> madeUp(int n) {
  static std::max_align_t places[16];
  return std::shared_ptr<T>(std::shared_ptr<void>(), reinterpret_cast<T*>(&places[n]));
}

Responder responder(std::shared_ptr<Connection>& holder, int n) {
  holder = madeUp<Connection>(n);
  return {holder};
}

// A poll behind the page is answered at once, one at its version waits for the next, and
// the polls still held when their time is up, or at the stop, are told "same".
TEST(LiveFeedTest, PollsGetTheNextVersionOnly) {
  LiveFeed feed;
  std::shared_ptr<Connection> a, b, c;
  EXPECT_EQ(feed.current().page, nullptr);
  EXPECT_TRUE(feed.poll(0, Clock::now() + 1h, responder(a, 1)).polls.empty())
      << "answered before there is a version";
  const Answers first = feed.publish(version(1, "one"));
  EXPECT_EQ(*first.message, "one");
  EXPECT_EQ(first.polls.size(), 1u);
  EXPECT_EQ(*feed.current().page, "page 1");

  const Answers behind = feed.poll(0, Clock::now() + 1h, responder(a, 1));
  ASSERT_EQ(behind.polls.size(), 1u);
  EXPECT_EQ(*behind.message, "one");
  EXPECT_TRUE(feed.poll(1, Clock::now() + 1h, responder(a, 1)).polls.empty());
  EXPECT_TRUE(feed.poll(1, Clock::now() - 1s, responder(b, 2)).polls.empty());
  EXPECT_TRUE(feed.poll(1, Clock::now() + 1h, responder(c, 3)).polls.empty());
  feed.drop(c.get());

  const Answers due = feed.takeDue(Clock::now());
  ASSERT_EQ(due.polls.size(), 1u);
  EXPECT_EQ(due.polls.front().responder.connection, b);
  EXPECT_EQ(nlohmann::json::parse(*due.message),
            (nlohmann::json{{"version", 1}, {"kind", "same"}}));
  const Answers second = feed.publish(version(2, "two"));
  ASSERT_EQ(second.polls.size(), 1u) << "the dropped poll is not answered";
  EXPECT_EQ(second.polls.front().responder.connection, a);
  EXPECT_EQ(*second.message, "two");

  EXPECT_TRUE(feed.poll(2, Clock::now() + 1h, responder(a, 1)).polls.empty());
  const Answers stop = feed.takeAll();
  EXPECT_EQ(stop.polls.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(*stop.message),
            (nlohmann::json{{"version", 2}, {"kind", "same"}}));
  EXPECT_TRUE(feed.takeAll().polls.empty());
}

TEST(LiveFeedTest, TheOldestHeldPollsMakeRoom) {
  LiveFeed feed;
  std::shared_ptr<Connection> held[5];
  EXPECT_TRUE(feed.publish(version(1, "one")).polls.empty());
  for (int n = 0; n < 5; ++n) {
    ASSERT_TRUE(feed.poll(1, Clock::now() + 1h, responder(held[n], n + 1)).polls.empty());
  }
  EXPECT_TRUE(feed.makeRoom(6).polls.empty());
  const Answers room = feed.makeRoom(3);
  ASSERT_EQ(room.polls.size(), 3u);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(room.polls[n].responder.connection, held[n]);
  EXPECT_EQ(nlohmann::json::parse(*room.message),
            (nlohmann::json{{"version", 1}, {"kind", "same"}}));
  EXPECT_EQ(feed.takeAll().polls.size(), 2u);
}

// A socket is sent the current version at once when its page shows another, and each version
// after, until it is closed.
TEST(LiveFeedTest, SocketsFollowEveryVersion) {
  LiveFeed feed;
  EXPECT_TRUE(feed.publish(version(1, "one")).sockets.empty());
  const std::shared_ptr<WebSocket> socket = madeUp<WebSocket>(1), other = madeUp<WebSocket>(2);
  EXPECT_TRUE(feed.follow(1, socket).sockets.empty());
  const Answers behind = feed.follow(0, other);
  ASSERT_EQ(behind.sockets.size(), 1u);
  EXPECT_EQ(*behind.message, "one");
  EXPECT_EQ(feed.follow(0, other).sockets.size(), 1u) << "told again, followed once";
  EXPECT_EQ(feed.publish(version(2, "two")).sockets.size(), 2u);
  feed.unfollow(other.get());
  const Answers third = feed.publish(version(3, "three"));
  ASSERT_EQ(third.sockets.size(), 1u);
  EXPECT_EQ(third.sockets.front(), socket);
  EXPECT_TRUE(third.polls.empty());
}

}  // namespace
}  // namespace tovrel
