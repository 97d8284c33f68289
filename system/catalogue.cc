/*
 * Turns the catalogue files into tables at compile time by including them under different
 * definitions of TOVREL_TEXT, then looks texts up by their Text number. worded takes a text's
 * words from wordsOf and puts the message's values in their marks. The tables are constant, so
 * lookups share no changing state.
 */
#include "system/catalogue.h"

#include <array>
#include <utility>

namespace tovrel {
namespace {

struct Entry {
  Text text;
  std::string_view words;
};

constexpr Entry kEnglish[] = {
#define TOVREL_TEXT(name, words) {Text::name, words},
#include "system/catalogue_en.inc"
#undef TOVREL_TEXT
};

constexpr Entry kKorean[] = {
#define TOVREL_TEXT(name, words) {Text::name, words},
#include "system/catalogue_ko.inc"
#undef TOVREL_TEXT
};

// Position must match the enum: "None" stands for kNone at 0, and each stringized name loses its
// "k".
constexpr std::string_view kNames[] = {
    "None",
#define TOVREL_TEXT(name, words) std::string_view(#name).substr(1),
#include "system/catalogue_en.inc"
#undef TOVREL_TEXT
};

// A catalogue's words in the order of Text; "" for a text it lacks.
template <size_t N>
constexpr std::array<std::string_view, kTextCount> byText(const Entry (&entries)[N]) {
  std::array<std::string_view, kTextCount> words{};
  for (const Entry& entry : entries) words[static_cast<size_t>(entry.text)] = entry.words;
  return words;
}

// Whether a catalogue names every text once and no other.
template <size_t N>
constexpr bool namesEveryTextOnce(const Entry (&entries)[N]) {
  // A name unknown to Text does not compile, so only missing and repeated texts, and kNone, are
  // left to count.
  std::array<int, kTextCount> seen{};
  for (const Entry& entry : entries) ++seen[static_cast<size_t>(entry.text)];
  for (size_t i = 1; i < kTextCount; ++i) {
    if (seen[i] != 1) return false;
  }
  return seen[0] == 0;
}

// English needs no such check: Text is generated from it, and a repeated name would be a repeated
// enumerator.
static_assert(namesEveryTextOnce(kKorean),
              "catalogue_ko.inc must give every text of catalogue_en.inc, once");

constexpr std::array<std::string_view, kTextCount> kEnglishWords = byText(kEnglish);
constexpr std::array<std::string_view, kTextCount> kKoreanWords = byText(kKorean);

}  // namespace

std::string_view wordsOf(Text text, Language language) {
  const auto index = static_cast<size_t>(text);
  // Guards against a number cast to Text from outside the enum; kNone passes and gives its empty
  // entry.
  if (index >= kTextCount) return {};
  return (language == Language::kKorean ? kKoreanWords : kEnglishWords)[index];
}

std::string_view nameOf(Text text) {
  const auto index = static_cast<size_t>(text);
  return index < kTextCount ? kNames[index] : std::string_view();
}

Message asGiven(std::string words) { return Message{Text::kAsGiven, {std::move(words)}}; }

std::string worded(const Message& message, Language language) {
  const std::string_view words = wordsOf(message.text, language);
  std::string out;
  out.reserve(words.size());
  // With "Windows error {0}" and the value "5", open is 14 and close 16: the 14 characters before
  // the mark are copied, then "5", and at becomes 17, the end. Values go straight to out and are
  // not searched again, so braces in them stay.
  for (size_t at = 0; at < words.size();) {
    const size_t open = words.find('{', at);
    const size_t close = open == std::string_view::npos ? open : words.find('}', open);
    // No complete mark remains, so the rest is copied as it stands.
    if (close == std::string_view::npos) {
      out.append(words.substr(at));
      break;
    }
    out.append(words.substr(at, open - at));
    size_t index = 0;
    // Expects only digits between the braces, which the catalogue's test checks for each text.
    for (size_t i = open + 1; i < close; ++i) index = index * 10 + (words[i] - '0');
    if (index < message.values.size()) out.append(message.values[index]);
    at = close + 1;
  }
  return out;
}

}  // namespace tovrel
