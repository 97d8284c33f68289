#ifndef TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_TEXT_H_
#define TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_TEXT_H_

#include <string_view>

namespace tovrel {

// The live page's script: the modules of serve/live/script/ as esbuild bundles them
// (serve/live/script/bundle.mjs), made into a constant at build time by cmake/embed_text.cmake.
extern const std::string_view kLiveScriptBody;

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_LIVE_SCRIPT_TEXT_H_
