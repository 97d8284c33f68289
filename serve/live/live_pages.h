#ifndef TOVREL_SERVE_LIVE_LIVE_PAGES_H_
#define TOVREL_SERVE_LIVE_LIVE_PAGES_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/page_template.h"
#include "serve/http/file_cache.h"
#include "serve/http/http_server.h"
#include "serve/live/live_render.h"
#include "system/change_stamp.h"
#include "system/folder_events.h"

namespace tovrel {

// A request for the next change of a live page, held open until there is one.
struct LiveWaiter {
  std::uint64_t since = 0;
  std::chrono::steady_clock::time_point deadline;
  Responder responder;
};

// Where the watcher stands with a list file. Only the watcher's thread (and startLivePages,
// before it starts) uses it.
struct LiveWatch {
  ChangeStamp seen;                              // at the last look
  std::chrono::steady_clock::time_point seenAt;  // when it last changed, as far as seen
  bool pending = false;                          // changed since it was last shown
  // The text last read: its hash, the stamp looked at before and the time of reading it. While
  // a save could keep that stamp, the file is read again and the hashes compared.
  std::uint64_t readHash = 0;
  ChangeStamp readStamp;
  std::int64_t readAt = 0;
  bool clean = false;                // the page shows a graph without findings
  bool held = false;                 // what was read brings findings and waits for `findingsQuiet`
  std::vector<std::string> printed;  // the findings last printed on the console
};

// What a live page shows, and the requests that wait for its next version: published by
// the watcher, read by the server's threads. It holds its own lock.
class LiveFeed {
 public:
  // Requests to be answered, and sockets to be sent to, each with `event`.
  struct Answers {
    std::shared_ptr<const std::string> event;
    std::vector<LiveWaiter> waiters;
    std::vector<std::shared_ptr<WebSocket>> sockets;
    bool lostGraph = false;  // the version before drew a graph, this one cannot
  };

  // The page served at /live/<name>; null before the first version.
  std::shared_ptr<const std::string> page() const;
  std::uint64_t version() const;

  // The answer for a request that has seen version `since`: the latest event when there is
  // a newer version; otherwise null, and `responder` waits for the next one, until
  // `deadline` at most.
  std::shared_ptr<const std::string> eventAfter(std::uint64_t since,
                                                std::chrono::steady_clock::time_point deadline,
                                                Responder& responder);

  // Publishes the next version, unless `drawn` and `body` are those of the last one (a save
  // that changes nothing in the page, a touch): `pageFor` makes its page from its number,
  // and its event is "<version><kind><body>". The waiters get that event.
  Answers publish(bool drawn, std::string_view kind, const std::string& body,
                  const std::function<std::string(std::uint64_t version)>& pageFor);

  // Takes the waiters whose deadline is past `now` (with `all`, every one), which get
  // "<version> same".
  Answers takeDue(std::chrono::steady_clock::time_point now, bool all);

  // Takes the oldest waiters, which get "<version> same", so that one more makes `most`.
  Answers makeRoom(size_t most);

  // Forgets the waiter of a connection whose client has gone.
  void drop(const Connection* connection);

  // Sends each version from now on over `socket`, whose page has seen version `since`: the
  // latest event at once when it is newer.
  std::shared_ptr<const std::string> follow(std::uint64_t since, std::shared_ptr<WebSocket> socket);
  void unfollow(const WebSocket* socket);  // closed

  // The files beside the list file that its graph names, served whatever their kind; sorted.
  std::shared_ptr<const std::vector<std::string>> named() const;
  void setNamed(std::vector<std::string> named);

 private:
  mutable std::mutex mutex_;
  std::uint64_t version_ = 0;
  bool drawn_ = false;
  std::shared_ptr<const std::string> page_;
  std::shared_ptr<const std::string> event_;  // the answer for a waiter behind version_
  std::vector<LiveWaiter> waiters_;
  std::vector<std::shared_ptr<WebSocket>> followers_;
  std::shared_ptr<const std::vector<std::string>> named_;
};

// One list file's live page, /live/<name>. Its names are set before it is served.
struct LivePage {
  std::string name;              // "family.htm"
  std::string listPath;          // UTF-8, as given on the command line
  std::string pagePath;          // where --write puts tovrel2's page
  std::filesystem::path folder;  // the list file's, links resolved: its pictures and pages
  LiveWatch watch;
  LiveFeed feed;
};

// The live pages, which the watcher adds to while serving as the server's threads look them
// up. A page, once added, stays as long as the list.
class LivePageList {
 public:
  void add(std::unique_ptr<LivePage> page);

  // The pages as they are now, in the order added.
  std::vector<LivePage*> now() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<LivePage>> pages_;
};

// A stop asked of a thread that waits between rounds of its work.
class StopSignal {
 public:
  // Waits up to `time`; true once the stop is asked.
  bool waitFor(std::chrono::milliseconds time);
  void ask();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false;
};

struct LiveTiming {
  // How often each list file is looked at while a change is on its way, and otherwise: the
  // system's notices of changes in the folders wake the watcher in between, where it has them.
  std::chrono::milliseconds poll{50};
  std::chrono::milliseconds idle{250};
  std::chrono::milliseconds quiet{150};  // unchanged this long before it is read
  // A save that brings findings to a page without any is shown once the file has stayed
  // unchanged this much longer: an editor's first half of a save is not shown as faults.
  std::chrono::milliseconds findingsQuiet{500};
  std::chrono::seconds hold{25};          // a waiter is told "same" after this
  std::chrono::milliseconds rescan{500};  // how often the folders are looked at for new lists
  size_t mostHeld = 256;  // waiters of all pages together; beyond, the oldest is told "same"
};

struct LivePages {
  std::string token;                  // the secret segment of every live address, /live/<token>/
  std::function<void()> firstServed;  // called once, when a live page is first asked for
  std::once_flag served;
  PageSettings settings;
  bool writePages = false;  // --write: tovrel2's page beside each list file on every change
  LiveTiming timing;
  LivePageList pages;
  std::vector<std::string> folders;  // as given: a list file that appears in one gets a page
  std::function<void(std::string_view)> logLine;
  std::function<void(const LivePage&)> announce;  // told of each page added while serving

  std::thread watcher;
  FolderWatch events;  // of the list files' folders, which wake the watcher
  StopSignal stop;
};

// Adds the live page of `listPath`, named after the list file ("family.lst": "family.htm",
// then "family-2.htm").
void addLivePage(LivePages& live, const std::string& listPath);

// Reads each list file and makes its page, then watches them on a thread of their own.
void startLivePages(LivePages& live);
void stopLivePages(LivePages& live);

// Reads the list file again and, when its page changed, publishes it and answers the
// waiters. The watcher calls it; tests may too.
void refreshLivePage(LivePages& live, LivePage& page);

// A new secret for the live addresses: 128 random bits as 32 hex digits; empty when the
// system gives no random numbers.
std::string newLiveToken();

// Publishes what was read of the list file, when it changes the page, and answers the
// waiters.
void publishLivePage(LivePages& live, LivePage& page, LiveRender render);

// The route of /live/<token>/: the pages, and "<page>.events?since=N", answered with
// "<version> graph\n<findings JSON>\n<legend JSON>\n<graph section>",
// "<version> missing\n<notice>", or after `hold` with "<version> same\n". "<page>.events"
// opened as a WebSocket is sent the same events, each new version as it comes, once the page
// has sent the version it shows ("N"); it is never told "same". Any other path
// is a file beside a list file (the pictures and pages that a page names by relative
// addresses), from the folder of the first that has it. Without the token every address
// under /live/ is 404.
Route liveRoute(LivePages& live, FileCache& cache);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_LIVE_PAGES_H_
