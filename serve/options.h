#ifndef TOVREL_SERVE_OPTIONS_H_
#define TOVREL_SERVE_OPTIONS_H_

// tovrel-serve's command line, read without touching the disk: what the paths name is for
// start-up to find out.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/asio.h"
#include "system/status.h"

namespace tovrel {

// Where to listen, and the host the pages are to be opened at.
struct Listening {
  std::vector<tcp::endpoint> endpoints;
  bool ipv6Optional = false;  // "localhost": ::1 only where the machine has it
  std::string host;           // as the addresses printed show it
  bool operator==(const Listening&) const = default;
};

struct Options {
  bool help = false;
  bool check = false;  // --check: the findings of each list file, printed once
  bool browser = true;
  bool writePages = false;          // --write
  std::optional<Listening> listen;  // --listen; without it, the asset base's
  std::optional<std::chrono::milliseconds> findingsQuiet;
  std::vector<std::string> paths;  // list files and folders, as given, in order
};

// The command line without the program's name. A fault names the option and what it needs.
Status parseOptions(const std::vector<std::string>& arguments, Options& options);

// ADDRESS:PORT, for this machine's loopback addresses only: "localhost:8213" (127.0.0.1 and
// ::1), "127.0.0.1:0" (a free port), "[::1]:8213".
Status parseListening(std::string_view text, Listening& listening);

// Where the pages of this build look for vis.js, `assetBase` ("http://localhost:8213"), when
// that is this machine.
Status assetBaseListening(std::string_view assetBase, Listening& listening);

// The lines of --help.
std::vector<std::string> usageLines(std::string_view assetBase);

}  // namespace tovrel

#endif  // TOVREL_SERVE_OPTIONS_H_
