#ifndef TOVREL_SERVE_LIVE_PAGES_H_
#define TOVREL_SERVE_LIVE_PAGES_H_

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
#include "serve/file_cache.h"
#include "serve/http_server.h"

namespace tovrel {

// A request for the next change of a live page, held open until there is one.
struct LiveWaiter {
  std::uint64_t since = 0;
  std::chrono::steady_clock::time_point deadline;
  Responder responder;
};

// Where the watcher stands with a list file: its size and time of change.
struct LiveStamp {
  bool present = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified;
  bool operator==(const LiveStamp&) const = default;
};

// One list file's live page, /live/<name>.
struct LivePage {
  std::string name;              // "family.htm"
  std::string listPath;          // UTF-8, as given on the command line
  std::string pagePath;          // where --write puts tovrel2's page
  std::filesystem::path folder;  // the list file's, links resolved: its pictures and pages

  std::mutex mutex;  // guards what follows
  std::uint64_t version = 0;
  bool drawn = false;
  std::shared_ptr<const std::string> page;   // served at /live/<name>
  std::shared_ptr<const std::string> event;  // the answer for a waiter behind `version`
  // The files beside the list file that its graph names, served whatever their kind.
  std::shared_ptr<const std::vector<std::string>> named;
  std::vector<LiveWaiter> waiters;

  // The watcher's own.
  LiveStamp seen, shown;
  std::vector<std::string> printed;  // the findings last printed on the console
  std::chrono::steady_clock::time_point seenAt;
};

struct LiveTiming {
  std::chrono::milliseconds poll{50};    // how often each list file is looked at
  std::chrono::milliseconds quiet{150};  // unchanged this long before it is read
  std::chrono::seconds hold{25};         // a waiter is told "same" after this
  size_t mostHeld = 256;  // waiters of all pages together; beyond, the oldest is told "same"
};

struct LivePages {
  std::string token;                  // the secret segment of every live address, /live/<token>/
  std::function<void()> firstServed;  // called once, when a live page is first asked for
  std::once_flag served;
  PageSettings settings;
  bool writePages = false;  // --write: tovrel2's page beside each list file on every change
  LiveTiming timing;
  std::vector<std::unique_ptr<LivePage>> pages;
  std::function<void(std::string_view)> logLine;

  std::thread watcher;
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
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

// The route of /live/<token>/: the pages, and "<page>.events?since=N", answered with
// "<version> graph\n<findings JSON>\n<legend JSON>\n<graph section>",
// "<version> missing\n<notice>", or after `hold` with "<version> same\n". Any other path
// is a file beside a list file (the pictures and pages that a page names by relative
// addresses), from the folder of the first that has it. Without the token every address
// under /live/ is 404.
Route liveRoute(LivePages& live, FileCache& cache);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_PAGES_H_
