#ifndef TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_TEXT_H_
#define TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_TEXT_H_

#include <string_view>

namespace tovrel {

// serve/live/live_script.js byte for byte, made into a constant at build time by
// cmake/embed_text.cmake.
extern const std::string_view kLiveScriptBody;

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_TEXT_H_
