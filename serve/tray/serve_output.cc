/*
 * Picks the http addresses out of a line of output and sorts them by shape into the origin, the
 * list of live pages, or one live page. The lines may come in any order, since each address is
 * judged alone and the state only gathers what is new. The words around an address are ignored.
 */
#include "serve/tray/serve_output.h"

#include <algorithm>

namespace tovrel {
namespace {

constexpr std::string_view kAssetPath = "/Graph/vis/dist/vis.js";
constexpr std::string_view kLive = "/live/";
constexpr size_t kSecretLength = 32;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there before they are read, so a "%" near the end or before other
    // characters stays as it is. "%20" gives 2 * 16 + 0 = 32, a space.
    const int high = i + 2 < text.size() && text[i] == '%' ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

bool isSecret(std::string_view text) {
  return text.size() == kSecretLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return hexValue(c) >= 0; });
}

// The words of `line` that are addresses of a loopback server.
std::vector<std::string_view> addressesIn(std::string_view line) {
  // The views point into `line` and are good only as long as its text is.
  std::vector<std::string_view> found;
  for (size_t start = line.find("http://"); start != std::string_view::npos;
       start = line.find("http://", start)) {
    const size_t end = std::min(line.find(' ', start), line.size());
    found.push_back(line.substr(start, end - start));
    start = end;
  }
  return found;
}

}  // namespace

// Takes no lock itself: the tray's reader thread calls it holding the mutex that its menu also
// takes.
bool readServeLine(ServeState& state, std::string_view line) {
  bool changed = false;
  for (const std::string_view address : addressesIn(line)) {
    // Once an origin is known, a later asset address falls through to the search for "/live/" and
    // changes nothing.
    if (address.ends_with(kAssetPath) && state.origin.empty()) {
      state.origin = address.substr(0, address.size() - kAssetPath.size());
      changed = true;
      continue;
    }
    const size_t live = address.find(kLive);
    if (live == std::string_view::npos) continue;
    const std::string_view rest = address.substr(live + kLive.size());
    const std::string_view secret = rest.substr(0, std::min(rest.find('/'), rest.size()));
    if (!isSecret(secret)) continue;
    if (rest.size() == secret.size()) {
      // Compared before the assignment below, which would make the two equal.
      changed = changed || state.everyLivePage != address;
      state.everyLivePage = address;
      continue;
    }
    const std::string_view name = rest.substr(secret.size() + 1);
    if (name.empty() || name.find('/') != std::string_view::npos) continue;
    LivePageLink link{percentDecoded(name), std::string(address)};
    // Pages are only added at the end, so a page's index, from which the tray makes its menu
    // command, stays the same while a menu is open.
    if (std::find(state.livePages.begin(), state.livePages.end(), link) == state.livePages.end()) {
      state.livePages.push_back(std::move(link));
      changed = true;
    }
  }
  return changed;
}

}  // namespace tovrel
