/*
 * Takes the language from the user's Windows display language, asked once and kept.
 */
#include "system/language.h"

#include "system/windows_text_win32.h"

namespace tovrel {

Language systemLanguage() {
  // Only the primary language counts, not the region.
  static const Language language = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN
                                       ? Language::kKorean
                                       : Language::kEnglish;
  return language;
}

}  // namespace tovrel
