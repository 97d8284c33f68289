#ifndef TOVREL_SERVE_LIVE_FEED_LIVE_FEED_H_
#define TOVREL_SERVE_LIVE_FEED_LIVE_FEED_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "serve/http/http_server.h"

namespace tovrel {

// One version of a live page, made whole before it is published.
struct LiveVersion {
  std::uint64_t number = 0;
  std::shared_ptr<const std::string> page;     // served at the page's address
  std::shared_ptr<const std::string> message;  // the envelope sent to the tabs that follow it
  // The files beside the list file that its graph names, served whatever their kind; sorted.
  std::shared_ptr<const std::vector<std::string>> named;
};

// A poll of a live page held open until its next version, or its deadline.
struct HeldPoll {
  std::uint64_t since = 0;
  std::chrono::steady_clock::time_point deadline;
  Responder responder;
};

// Who is to be sent what: the polls to be answered and the sockets to be sent to, each with
// `message`. The feed hands them out and send() sends them, so that no lock is held meanwhile.
struct Answers {
  std::shared_ptr<const std::string> message;
  std::vector<HeldPoll> polls;
  std::vector<std::shared_ptr<WebSocket>> sockets;
};

// Sends each of them `message`; from any thread.
void send(Answers answers);

// An answer of the live pages' own: `bytes` of `contentType`, which the browser keeps nowhere,
// since the next version may differ.
Reply liveReply(std::shared_ptr<const std::string> bytes, std::string contentType);

// The versions of one live page, and the polls and sockets that wait for the next: published
// by the watcher's thread, read by the server's. It holds its own lock, and does nothing
// under it but take and give what it holds.
class LiveFeed {
 public:
  // The version shown now; number 0, and no page, before the first.
  LiveVersion current() const;

  // Makes `next` the current version: it is made by the one thread that publishes, as the
  // version after current(). The polls and sockets that wait get its message.
  [[nodiscard]] Answers publish(LiveVersion next);

  // The answer for a poll of a page that shows version `since`: the current message when it
  // is another version; otherwise none, and the poll is held until the next version, or until
  // `deadline` at most.
  [[nodiscard]] Answers poll(std::uint64_t since, std::chrono::steady_clock::time_point deadline,
                             Responder responder);

  // Takes the held polls whose deadline is past `now`, to be told "same".
  [[nodiscard]] Answers takeDue(std::chrono::steady_clock::time_point now);
  // Takes every held poll, to be told "same": at the stop.
  [[nodiscard]] Answers takeAll();
  // Takes the oldest held polls, to be told "same", so that one more makes `most`.
  [[nodiscard]] Answers makeRoom(size_t most);

  // Forgets the poll of a connection whose client has gone.
  void drop(const Connection* connection);

  // Sends each version from now on over `socket`, whose page shows version `since`: the
  // answer holds the current message at once when that is another version.
  [[nodiscard]] Answers follow(std::uint64_t since, std::shared_ptr<WebSocket> socket);
  void unfollow(const WebSocket* socket);  // closed

 private:
  Answers same(std::vector<HeldPoll> polls) const;  // under the lock

  mutable std::mutex mutex_;
  LiveVersion current_;
  std::vector<HeldPoll> polls_;  // oldest first
  std::vector<std::shared_ptr<WebSocket>> followers_;
};

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_FEED_LIVE_FEED_H_
