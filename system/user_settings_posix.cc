/*
 * Derives the user's folders from HOME and XDG_STATE_HOME alone, without checking that they exist.
 */
#include "system/user_settings.h"

#include <cstdlib>

namespace tovrel {
namespace {

// Only an absolute path counts: unset, empty and relative values such as "state" all give an empty
// path, so XDG_STATE_HOME then falls back to HOME.
std::filesystem::path fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value == '/' ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path documentsFolder() {
  const std::filesystem::path home = fromEnvironment("HOME");
  return home.empty() ? home : home / "Documents";
}

std::filesystem::path localDataFolder() {
  if (std::filesystem::path state = fromEnvironment("XDG_STATE_HOME"); !state.empty()) {
    return state;
  }
  const std::filesystem::path home = fromEnvironment("HOME");
  return home.empty() ? home : home / ".local" / "state";
}

}  // namespace tovrel
