#ifndef TOVREL_SERVE_TRAY_SERVE_OUTPUT_H_
#define TOVREL_SERVE_TRAY_SERVE_OUTPUT_H_

// What the notification icon learns from the lines tovrel-serve prints: where it serves and
// its live pages. Only the addresses in the lines are read, which are the same in every
// language the lines may be printed in.

#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

struct LivePageLink {
  std::string name;  // the page's name, "가족.htm"
  std::string url;
  bool operator==(const LivePageLink&) const = default;
};

struct ServeState {
  std::string origin;         // "http://localhost:8213", once it serves
  std::string everyLivePage;  // "http://localhost:8213/live/<secret>": the live pages' list
  std::vector<LivePageLink> livePages;  // in the order they came
};

// Takes in one line of tovrel-serve's output; true when it changed `state`.
bool readServeLine(ServeState& state, std::string_view line);

}  // namespace tovrel

#endif  // TOVREL_SERVE_TRAY_SERVE_OUTPUT_H_
