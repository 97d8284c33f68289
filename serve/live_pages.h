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
#include "serve/live_render.h"
#include "system/change_stamp.h"

namespace tovrel {

// A request for the next change of a live page, held open until there is one.
struct LiveWaiter {
  std::uint64_t since = 0;
  std::chrono::steady_clock::time_point deadline;
  Responder responder;
};

// Where the watcher stands with a list file.
struct LiveWatch {
  ChangeStamp seen;                              // at the last look
  std::chrono::steady_clock::time_point seenAt;  // when it last changed, as far as seen
  bool pending = false;                          // changed since it was last shown
  // The text last read: its hash, the stamp looked at before and the time of reading it. While
  // a save could keep that stamp, the file is read again and the hashes compared.
  std::uint64_t readHash = 0;
  ChangeStamp readStamp;
  std::int64_t readAt = 0;
  bool clean = false;  // the page shows a graph without findings
  bool held = false;   // what was read brings findings and waits for `findingsQuiet`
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
  LiveWatch watch;
  std::vector<std::string> printed;  // the findings last printed on the console
};

struct LiveTiming {
  std::chrono::milliseconds poll{50};    // how often each list file is looked at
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
  // The watcher adds to `pages` while serving, under `pagesMutex`; a page, once added, stays.
  std::mutex pagesMutex;
  std::vector<std::unique_ptr<LivePage>> pages;
  std::vector<std::string> folders;  // as given: a list file that appears in one gets a page
  std::function<void(std::string_view)> logLine;
  std::function<void(const LivePage&)> announce;  // told of each page added while serving

  std::thread watcher;
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
};

// Adds the live page of `listPath`, named after the list file ("family.lst": "family.htm",
// then "family-2.htm").
void addLivePage(LivePages& live, const std::string& listPath);

// The pages as they are now, for a thread other than the watcher's.
std::vector<LivePage*> livePagesNow(LivePages& live);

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
// "<version> missing\n<notice>", or after `hold` with "<version> same\n". Any other path
// is a file beside a list file (the pictures and pages that a page names by relative
// addresses), from the folder of the first that has it. Without the token every address
// under /live/ is 404.
Route liveRoute(LivePages& live, FileCache& cache);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_PAGES_H_
