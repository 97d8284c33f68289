/*
 * Chooses Korean or English from a locale's tag or a browser's header, and words messages in the
 * system's language. preferredLanguage picks the heaviest range and leaves its meaning to
 * languageOfTag.
 */
#include "system/language.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tovrel {

Language languageOfTag(std::string_view tag) {
  // After "ko" the tag must end or go on with a separator: "ko-KR" has "-" at index 2, "kor" has
  // "r" and fails.
  const bool korean = tag.size() >= 2 && (tag[0] == 'k' || tag[0] == 'K') &&
                      (tag[1] == 'o' || tag[1] == 'O') &&
                      (tag.size() == 2 || tag.substr(2, 1).find_first_of("-_.@") == 0);
  return korean ? Language::kKorean : Language::kEnglish;
}

Language preferredLanguage(std::string_view acceptLanguage) {
  Language best = Language::kEnglish;
  double bestWeight = 0;
  for (size_t at = 0; at <= acceptLanguage.size();) {
    // The last range has no comma after it: find gives npos, and min makes that the end of the
    // text.
    const size_t end = std::min(acceptLanguage.find(',', at), acceptLanguage.size());
    std::string_view range = acceptLanguage.substr(at, end - at);
    at = end + 1;
    double weight = 1;
    if (const size_t semicolon = range.find(';'); semicolon != std::string_view::npos) {
      const std::string_view parameters = range.substr(semicolon + 1);
      range = range.substr(0, semicolon);
      const size_t q = parameters.find("q=");
      if (q != std::string_view::npos) {
        // strtod gives 0 where no number follows, so "ko;q=" counts as q=0.
        weight = std::strtod(std::string(parameters.substr(q + 2)).c_str(), nullptr);
      }
    }
    while (!range.empty() && range.front() == ' ') range.remove_prefix(1);
    while (!range.empty() && range.back() == ' ') range.remove_suffix(1);
    // Only a heavier range replaces the best. As that starts at 0, a range of q=0 never wins.
    if (range.empty() || weight <= bestWeight) continue;
    bestWeight = weight;
    best = languageOfTag(range);
  }
  return best;
}

std::string say(const Message& message) { return worded(message, systemLanguage()); }

}  // namespace tovrel
