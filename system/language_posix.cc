/*
 * Takes the user's language from the locale's environment variables at the first call, and keeps
 * it.
 */
#include "system/language.h"

#include <cstdlib>

namespace tovrel {

Language systemLanguage() {
  static const Language language = [] {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(variable);
      // An empty variable counts as unset.
      if (value != nullptr && *value != '\0') return languageOfTag(value);
    }
    return Language::kEnglish;
  }();
  return language;
}

}  // namespace tovrel
