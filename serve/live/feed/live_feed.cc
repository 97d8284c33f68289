/*
 * Keeps a page's current version and the polls and sockets waiting on it. Operations that owe a
 * response change this state under one mutex and return Answers, which the caller passes to send()
 * once the lock is released. A poll handed out this way has left the feed, while a socket stays
 * until unfollow.
 */
#include "serve/live/feed/live_feed.h"

#include <algorithm>
#include <iterator>

#include "serve/http/web_socket.h"
#include "serve/live/feed/envelope.h"

namespace tovrel {

using Clock = std::chrono::steady_clock;

Reply liveReply(std::shared_ptr<const std::string> bytes, std::string contentType) {
  Reply reply;
  reply.contentType = std::move(contentType);
  reply.cacheControl = "no-store";
  reply.bytes = std::move(bytes);
  return reply;
}

void send(Answers answers) {
  for (const HeldPoll& poll : answers.polls) {
    respond(poll.responder, liveReply(answers.message, "application/json; charset=utf-8"));
  }
  for (const std::shared_ptr<WebSocket>& socket : answers.sockets) {
    sendText(socket, answers.message);
  }
}

LiveVersion LiveFeed::current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

Answers LiveFeed::publish(LiveVersion next) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = std::move(next);
  Answers answers;
  answers.message = current_.message;
  // The swap empties polls_, so no later call can answer the same poll again; followers_ is
  // copied, since sockets also get the versions after this one.
  answers.polls.swap(polls_);
  answers.sockets = followers_;
  return answers;
}

Answers LiveFeed::poll(std::uint64_t since, Clock::time_point deadline, Responder responder) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answers answers;
  // Tests for a different number, not a smaller one: with version 7 current, a page at 5 or at 9
  // is answered at once and one at 7 is held. Until there is a message, polls are held whatever
  // their number.
  if (since != current_.number && current_.message) {
    answers.message = current_.message;
    answers.polls.push_back({since, deadline, std::move(responder)});
  } else {
    polls_.push_back({since, deadline, std::move(responder)});
  }
  return answers;
}

// Calling current() here would deadlock: the callers already hold mutex_, which is not recursive.
Answers LiveFeed::same(std::vector<HeldPoll> polls) const {
  Answers answers;
  if (polls.empty()) return answers;
  answers.message = std::make_shared<const std::string>(
      encodeEnvelope({.version = current_.number, .kind = EnvelopeKind::kSame}));
  answers.polls = std::move(polls);
  return answers;
}

Answers LiveFeed::takeDue(Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stable, so that the polls that stay remain oldest first, as makeRoom needs. At now = 20,
  // deadlines of 10, 30 and 20 leave 30 and take the other two.
  const auto due = std::stable_partition(polls_.begin(), polls_.end(),
                                         [&](const HeldPoll& poll) { return poll.deadline > now; });
  std::vector<HeldPoll> taken(std::make_move_iterator(due), std::make_move_iterator(polls_.end()));
  polls_.erase(due, polls_.end());
  return same(std::move(taken));
}

Answers LiveFeed::takeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  return same(std::exchange(polls_, {}));
}

Answers LiveFeed::makeRoom(size_t most) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (polls_.size() < most) return {};
  // With five held and `most` 4, this takes 5 - 4 + 1 = 2 and leaves three, so the new poll makes
  // four.
  const auto end = polls_.begin() + static_cast<std::ptrdiff_t>(polls_.size() - most + 1);
  std::vector<HeldPoll> oldest(std::make_move_iterator(polls_.begin()),
                               std::make_move_iterator(end));
  polls_.erase(polls_.begin(), end);
  return same(std::move(oldest));
}

void LiveFeed::drop(const Connection* connection) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(polls_, [connection](const HeldPoll& poll) {
    return poll.responder.connection.get() == connection;
  });
}

Answers LiveFeed::follow(std::uint64_t since, std::shared_ptr<WebSocket> socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answers answers;
  if (since != current_.number && current_.message) {
    answers.message = current_.message;
    answers.sockets.push_back(socket);
  }
  // Done under the same lock as the check above, so no version can slip between the two. A socket
  // that follows again is not listed twice.
  if (std::find(followers_.begin(), followers_.end(), socket) == followers_.end()) {
    followers_.push_back(std::move(socket));
  }
  return answers;
}

void LiveFeed::unfollow(const WebSocket* socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Also gives up the feed's share in owning the socket.
  std::erase_if(followers_, [socket](const auto& follower) { return follower.get() == socket; });
}

}  // namespace tovrel
