#ifndef TOVREL_SYSTEM_LANGUAGE_H_
#define TOVREL_SYSTEM_LANGUAGE_H_

#include <string_view>

#include "system/catalogue.h"

namespace tovrel {

// The language this system's user reads, for what the programs print and show: on Windows
// the user's display language, elsewhere the locale's for messages (LC_ALL, LC_MESSAGES,
// LANG, the first that is set). Korean where that is Korean, English otherwise. Read once.
Language systemLanguage();

// The language of a tag as locales and browsers write them: "ko", "ko-KR", "ko_KR.UTF-8"
// and "ko_KR@euro" are Korean; anything else ("en_US", "C", "", "kok") is English.
Language languageOfTag(std::string_view tag);

// The language a browser asks for first in its Accept-Language header ("ko-KR,ko;q=0.9,
// en;q=0.8"): the range of the highest weight, the first of those of one weight; English for
// none, or "*".
Language preferredLanguage(std::string_view acceptLanguage);

// `message` in the system's language.
std::string say(const Message& message);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_LANGUAGE_H_
