#include "system/user_settings.h"

#include <cstdlib>
#include <string_view>

namespace tovrel {
namespace {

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

bool userReadsKorean() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("ko");
  }
  return false;
}

}  // namespace tovrel
