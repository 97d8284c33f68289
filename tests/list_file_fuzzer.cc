// Feeds arbitrary bytes to drawGraph as the content of a list file and checks that the graph
// section it writes stays safe inside the page's script element, whatever the input holds.
//
// Input: when it holds a NUL byte, the bytes before the first NUL are the list file path
// (shown in the encoding notice) and the rest is its content; otherwise all of it is the
// content of a list file with a fixed path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "driver/draw_graph.h"
#include "listfile/utf8.h"
#include "render/page_stream.h"

namespace {

// Every line a graph section may hold, with the text of its quoted values removed.
const std::set<std::string_view>& knownLines() {
  static const std::set<std::string_view> lines = {
      "",
      "\t\tnodesArray.push({",
      "\t\tedgesArray.push({",
      "\t\t});",
      "\t\t\tid: '',",
      "\t\t\tlabel: '',",
      "\t\t\ttitle: '',",
      "\t\t\tshape: '',",
      "\t\t\tshape: ''",
      "\t\t\timage: '',",
      "\t\t\turl: ''",
      "\t\t\tcolor: {background: '',",
      "\t\t\t\tborder: ''",
      "\t\t\t\t},",
      "\t\t\tcolor: {background: '', border: ''}",
      "\t\t\tfrom: '',",
      "\t\t\tto: '',",
      "\t\t\tarrows: '',",
      "\t\t\tarrows: ''",
      "\t\t\twidth: 8,",
      "\t\t\tcolor: { color: '', highlight: '', opacity: 1.0 },",
      "\t\t\tsmooth: {",
      "\t\t\t\ttype: '',",
      "\t\t\t\tforceDirection: '',",
      "\t\t\t\troundness: 0,",
      "\t\t\t},",
  };
  return lines;
}

[[noreturn]] void fail(const char* what, std::string_view section) {
  std::fprintf(stderr, "graph section %s:\n%.*s\n", what, static_cast<int>(section.size()),
               section.data());
  std::abort();
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
  for (size_t start = 0; start + lowerWord.size() <= text.size(); ++start) {
    size_t i = 0;
    while (i < lowerWord.size()) {
      char c = text[start + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lowerWord[i]) break;
      ++i;
    }
    if (i == lowerWord.size()) return true;
  }
  return false;
}

// Checks one line: its quoted values end where the line means them to, none holds text that
// would end or unsettle the script element, and what lies around them is a known line.
void checkLine(std::string_view line, std::string_view section) {
  std::string skeleton;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '\'') {
      skeleton += line[i++];
      continue;
    }
    const size_t valueStart = ++i;
    while (i < line.size() && line[i] != '\'') i += line[i] == '\\' ? 2 : 1;
    if (i >= line.size()) fail("has a quoted value that does not end on its line", section);
    const std::string_view value = line.substr(valueStart, i - valueStart);
    if (containsIgnoringAsciiCase(value, "</script") ||
        containsIgnoringAsciiCase(value, "<script") || value.find("<!--") != value.npos) {
      fail("has script markup inside a quoted value", section);
    }
    skeleton += "''";
    ++i;
  }
  if (!knownLines().contains(skeleton)) fail("has an unexpected line", section);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view path = "maps/fuzz.lst", content = input;
  if (const size_t nul = input.find('\0'); nul != input.npos) {
    path = input.substr(0, nul);
    content = input.substr(nul + 1);
  }

  tovrel::PageStream page;
  tovrel::drawGraph(content, path, page);
  const std::string_view section = page.buffer;

  if (tovrel::isValidUtf8(path) && !tovrel::isValidUtf8(section)) fail("is not UTF-8", section);
  for (const char c : section) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F) {
      fail("holds a raw control byte", section);
    }
  }
  // Script engines before ES2019 take U+2028 and U+2029 as line ends, even inside strings.
  if (section.find("\xE2\x80\xA8") != section.npos ||
      section.find("\xE2\x80\xA9") != section.npos) {
    fail("holds a raw line or paragraph separator", section);
  }
  if (!section.empty() && !section.ends_with("\t\t});\n\n")) fail("ends mid-statement", section);
  for (size_t start = 0; start < section.size();) {
    const size_t end = section.find('\n', start);
    checkLine(section.substr(start, end - start), section);
    start = end + 1;
  }
  return 0;
}
