#include "system/language.h"

namespace tovrel {

Language languageOfTag(std::string_view tag) {
  const bool korean = tag.size() >= 2 && (tag[0] == 'k' || tag[0] == 'K') &&
                      (tag[1] == 'o' || tag[1] == 'O') &&
                      (tag.size() == 2 || tag.substr(2, 1).find_first_of("-_.@") == 0);
  return korean ? Language::kKorean : Language::kEnglish;
}

std::string say(const Message& message) { return worded(message, systemLanguage()); }

}  // namespace tovrel
