/*
 * Finds the page files of a folder and builds, as strings, the HTML lists that link to them. The
 * names that pagesIn returns, sorted, are of the form that PageFolder and livePagesIndex take.
 * Both page builders start from pageHead, add their links through appendLinks and close the body
 * themselves. Text that is not fixed markup passes through htmlEscaped on its way into the page,
 * and a name used in an address through urlEncoded before that.
 */
#include "serve/http/index_page.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "serve/http/content_type.h"
#include "serve/http/request_path.h"
#include "system/tree_file.h"

namespace tovrel {
namespace {

// Compares the start of the type alone, so that a parameter after it, such as a charset, makes no
// difference.
bool isPage(std::string_view name) { return contentType(name).starts_with("text/html"); }

}  // namespace

std::vector<std::string> pagesIn(const std::filesystem::path& folder) {
  std::vector<std::string> pages;
  std::error_code error;
  // The error_code overloads keep a folder that cannot be read from throwing: the loop then ends
  // at once, and a failure midway keeps the names found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::u8string name = it->path().filename().u8string();
    const std::string utf8(name.begin(), name.end());
    if (!isPage(utf8) || !isServableSegment(utf8)) continue;
    // Only what opens as a page when asked for: no link out of the folder, nor to a file
    // that is no page.
    const std::optional<TreeFile> opened = openInTree(folder, std::span(&utf8, 1));
    // Without a link the name itself has already passed isPage; with one, the last segment of its
    // target decides, so a list.htm that leads to c.lst is left out.
    if (opened && (opened->linkTarget.empty() || isPage(opened->linkTarget.back()))) {
      pages.push_back(utf8);
    }
  }
  // A directory_iterator gives no particular order. This one is by bytes: "B.htm" comes before
  // "a.htm", and names in Hangul after those in ASCII.
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::string htmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // One pass over the input, so the & of a reference just written is never escaped again. Bytes
    // of UTF-8 beyond ASCII go through unchanged.
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

namespace {

// A list of links to `names` under the address `base`, ending in "/".
void appendLinks(std::string& page, std::string_view base, std::span<const std::string> names) {
  // No empty list element is written; indexPage puts a paragraph there instead.
  if (names.empty()) return;
  page += "<ul>\n";
  for (const std::string& name : names) {
    // Encoded for the address first, then escaped for the attribute: a<b>.htm gives a%3Cb%3E.htm
    // in the link and a&lt;b&gt;.htm as its text. Only the name is encoded here, so `base` must
    // come encoded already.
    page += "<li><a href=\"" + htmlEscaped(std::string(base) + urlEncoded(name)) + "\">" +
            htmlEscaped(name) + "</a></li>\n";
  }
  page += "</ul>\n";
}

}  // namespace

namespace {

// The start of a page in `language`, titled `title`.
std::string pageHead(std::string_view title, Language language) {
  // Leaves the body open: the caller must append the closing tags.
  return std::string("<!DOCTYPE html>\n<html lang=\"") +
         (language == Language::kKorean ? "ko" : "en") +
         "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscaped(title) +
         "</title>\n</head>\n<body>\n";
}

std::string paragraph(const Message& message, Language language) {
  return "<p>" + htmlEscaped(worded(message, language)) + "</p>\n";
}

}  // namespace

std::string indexPage(std::span<const PageFolder> folders, Language language) {
  std::string page = pageHead("tovrel-serve", language) + "<h1>tovrel-serve</h1>\n<p>" +
                     htmlEscaped(worded({Text::kIndexLibrary, {TOVREL_VIS_NAME}}, language)) +
                     " <a href=\"/Graph/vis/dist/vis.js\">/Graph/vis/dist/vis.js</a></p>\n";
  if (folders.empty()) page += paragraph(Text::kIndexNoFolder, language);
  for (const PageFolder& folder : folders) {
    // Encoded here because appendLinks does not do it for its base.
    const std::string base = "/pages/" + urlEncoded(folder.name) + "/";
    page += "<h2>" + htmlEscaped(folder.name) + "</h2>\n";
    if (folder.pages.empty()) page += paragraph(Text::kIndexNoPage, language);
    appendLinks(page, base, folder.pages);
  }
  page += "</body>\n</html>\n";
  return page;
}

std::string livePagesIndex(std::string_view base, std::span<const std::string> names,
                           Language language) {
  std::string page = pageHead(worded(Text::kLiveIndexTitle, language), language) + "<h1>" +
                     htmlEscaped(worded(Text::kLiveIndexHeading, language)) + "</h1>\n" +
                     paragraph(Text::kLiveIndexText, language);
  appendLinks(page, base, names);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace tovrel
