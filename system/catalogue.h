#ifndef TOVREL_SYSTEM_CATALOGUE_H_
#define TOVREL_SYSTEM_CATALOGUE_H_

// Every text the programs write themselves, in each language they speak: one catalogue per
// language (catalogue_en.inc, catalogue_ko.inc), in which a text is named once. The English
// catalogue names the texts; a catalogue that lacks one of them, or names one twice, stops
// the build. Paths, the system's reasons and the texts of the list-file format (the notice
// and error graphs' "Encoding Error!", "invalid Target name") are filled in, never worded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrel {

enum class Language : std::uint8_t { kEnglish, kKorean };
inline constexpr Language kLanguages[] = {Language::kEnglish, Language::kKorean};

enum class Text : std::uint16_t {
  kNone,  // no text: a Status that succeeded
#define TOVREL_TEXT(name, words) name,
#include "system/catalogue_en.inc"
#undef TOVREL_TEXT
};

inline constexpr size_t kTextCount = [] {
  size_t count = 1;
#define TOVREL_TEXT(name, words) ++count;
#include "system/catalogue_en.inc"
#undef TOVREL_TEXT
  return count;
}();

// The catalogue's text in `language`, with "{0}", "{1}"... where values go.
std::string_view wordsOf(Text text, Language language);

// The name of `text` in the catalogues, without its "k": "CannotReadListFile".
std::string_view nameOf(Text text);

// A text of the catalogue with the values that fill it in, worded only where it is shown,
// in the language of whoever reads it there.
struct Message {
  Message() = default;
  Message(Text text, std::vector<std::string> values = {})  // NOLINT: a text alone is one
      : text(text), values(std::move(values)) {}

  Text text = Text::kNone;
  std::vector<std::string> values;  // "{0}" is values[0]; a value is never worded

  bool operator==(const Message&) const = default;
};

// A Message of words that are already what is to be shown, whatever the language: the
// system's reason for a fault, which comes in the system's own language.
Message asGiven(std::string words);

// `message` in `language`, each "{N}" replaced by its value.
std::string worded(const Message& message, Language language);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_CATALOGUE_H_
