/*
 * Makes a page that carries its own library and pictures. sendablePageOf reads the list file, has
 * the page made, and gathers the library and the picture bytes through the file cache;
 * sendablePage then copies the page line by line and swaps the lines that point elsewhere. The
 * swaps rest on exact text: a change in how the page template writes its script, style, preview,
 * image or title lines must be repeated here, or those lines pass through unchanged.
 */
#include "serve/live/show/sendable_page.h"

#include "driver/display_network.h"
#include "driver/draw_graph.h"
#include "page/script_text.h"
#include "serve/http/content_type.h"
#include "serve/http/request_path.h"
#include "serve/live/show/named_files.h"

namespace tovrel {
namespace {

// Each three bytes form a 24-bit group that is written as four digits of six bits. A short last
// group is filled with zero bits and "=": "f" is 0x66, the group 0x660000, whose first two digits
// are 25 and 32, giving "Zg==".
std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // Without the cast to unsigned char, a byte such as 0xff could be sign-extended and set bits
    // outside its own place in the group.
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

// `text` with every `from` replaced by `to`.
std::string replacedAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (size_t at = 0;;) {
    // An empty `from` would be found at every position without moving on, so it counts as not
    // found and the text comes back as it was.
    const size_t found = from.empty() ? std::string_view::npos : text.find(from, at);
    out.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return out;
    out.append(to);
    // The search goes on after the match in the source text, so what was put in is not searched
    // again.
    at = found + from.size();
  }
}

// Inside a <script> element, "</script" would end it and "<!--" change how it is read: where
// they stand in a string of the script, an escaped "<" keeps the string as it was.
std::string scriptElementText(std::string_view script) {
  std::string out = replacedAll(script, "</script", "<\\/script");
  out = replacedAll(out, "</SCRIPT", "<\\/SCRIPT");
  return replacedAll(out, "<!--", "<\\!--");
}

// A page that ends before `start` does gives a shorter piece, which compares unequal. `at` must
// not lie past the end of the page, or substr throws.
bool startsWithLine(std::string_view page, size_t at, std::string_view start) {
  return page.substr(at, start.size()) == start;
}

// A property line of a node statement with each picture's address as the page writes it (in
// a script string; in a tooltip, as HTML too) replaced by its data: address.
std::string withPictures(std::string_view line, const SentMaterial& material) {
  std::string out(line);
  for (const auto& [address, data] : material.pictures) {
    std::string image = "\t\t\timage: '", title = "<img src=\"";
    appendScriptString(image, address);
    std::string html;
    // A tooltip is HTML inside a script string, so the address is escaped for HTML first and for
    // the script second, the order in which the page has to be matched.
    appendHtmlEscaped(html, address);
    appendScriptString(title, html);
    if (out == image + "',") out = "\t\t\timage: '" + data + "',";
    // The closing quote belongs to the match; without it the address "a.jp" would also match the
    // start of "a.jpg".
    out = replacedAll(out, title + "\"", "<img src=\"" + data + "\"");
  }
  return out;
}

}  // namespace

std::string dataAddress(std::string_view name, std::string_view bytes) {
  std::string_view type = contentType(name);
  // Drops parameters after the type, such as a charset; without a semicolon, find gives npos and
  // the whole type stays.
  type = type.substr(0, type.find(';'));
  return "data:" + std::string(type) + ";base64," + base64(bytes);
}

std::string sendablePage(std::string_view page, const SentMaterial& material) {
  const std::string base(material.assetBase);
  const std::string script =
      "<script type='text/javascript' src='" + base + "/Graph/vis/dist/vis.js'></script>";
  const std::string styles[] = {
      "<link href='" + base + "/Graph/vis/dist/vis.css' rel='stylesheet' type='text/css' />",
      "<link href='" + base +
          "/Graph/vis/dist/vis-network.min.css' rel='stylesheet' "
          "type='text/css'/>",
  };
  const std::string preview =
      "<meta property='og:image' content='" + base + "/Graph/vis/img/tovrel.jpg'/>";
  std::string out;
  out.reserve(page.size() + material.visScript.size() + material.visStyle.size());
  bool styled = false;
  for (size_t at = 0; at < page.size();) {
    // The last line may have no newline: find then gives npos, and the page's size stands in as
    // the end.
    const size_t end = std::min(page.find('\n', at), page.size());
    std::string_view line = page.substr(at, end - at);
    const size_t indent = line.find_first_not_of('\t');
    const std::string_view body = indent == std::string_view::npos ? "" : line.substr(indent);
    const std::string_view tabs = line.substr(0, indent == std::string_view::npos ? 0 : indent);
    const bool last = end == page.size();
    at = end + 1;
    // Skipping here also skips the newline below, so the line leaves no blank one behind.
    if (body == preview) continue;
    if (body == script) {
      out.append(tabs).append("<script type='text/javascript'>\n");
      out.append(scriptElementText(material.visScript)).append("\n");
      out.append(tabs).append("</script>");
    } else if (body == styles[0] || body == styles[1]) {
      // Both style links stand for the one style sheet given: the first one found becomes the
      // <style> element and the other is dropped.
      if (styled) continue;
      styled = true;
      out.append(tabs).append("<style type='text/css'>\n");
      out.append(replacedAll(material.visStyle, "</style", "<\\/style")).append("\n");
      out.append(tabs).append("</style>");
    } else if (startsWithLine(line, 0, "\t\t\timage: '") ||
               startsWithLine(line, 0, "\t\t\ttitle: '")) {
      out.append(withPictures(line, material));
    } else {
      out.append(line);
    }
    // A newline is added only where the page had one, so a page without a final newline stays
    // without it.
    if (!last) out += '\n';
  }
  return out;
}

namespace {

// The bytes of `file` under `tree` where the cache holds them whole.
std::shared_ptr<const std::string> bytesOf(FileCache& cache, const std::filesystem::path& tree,
                                           const std::vector<std::string>& segments) {
  const std::optional<std::filesystem::path> path = fileUnder(tree, segments);
  if (!path) return nullptr;
  const std::optional<PublishedFile> file = openPublishedFile(cache, tree, *path);
  return file ? file->bytes : nullptr;
}

std::vector<std::string> segmentsOf(std::string_view relative) {
  std::vector<std::string> segments;
  // The bound is inclusive so that the piece after the last slash is taken even when empty. The
  // result therefore has at least one segment, and back() is valid on it: "docs/taxes.pdf" gives
  // "docs" and "taxes.pdf".
  for (size_t at = 0; at <= relative.size();) {
    const size_t end = std::min(relative.find('/', at), relative.size());
    segments.emplace_back(relative.substr(at, end - at));
    at = end + 1;
  }
  return segments;
}

}  // namespace

std::optional<std::string> sendablePageOf(const std::string& listPath,
                                          const std::filesystem::path& folder,
                                          const std::filesystem::path& assets, FileCache& cache,
                                          const PageSettings& settings) {
  LargeVector<char> bytes;
  if (!readListText(listPath, bytes).ok()) return std::nullopt;
  const std::string_view text(bytes.data(), bytes.size());
  GraphModel model;
  std::vector<PlacedFinding> findings;
  const std::string page = makePage(text, listPath, settings, &findings, &model);
  // These shared pointers keep the bytes alive. `material` only views the library's text, so both
  // must last until sendablePage returns.
  const auto script = bytesOf(cache, assets, {"dist", "vis.js"});
  const auto style = bytesOf(cache, assets, {"dist", "vis.css"});
  if (!script || !style) return std::nullopt;
  SentMaterial material{settings.assetBase, *script, *style, {}};
  // An error graph shows none of the graph's pictures.
  if (findings.empty() && !folder.empty()) {
    for (const std::string& address : picturesShownBy(model)) {
      const std::optional<std::string> file = fileNamedBy(address);
      const std::vector<std::string> segments = segmentsOf(*file);
      // The file's own name decides, not its folders. A picture skipped here gets no pair in
      // `material`, so the page keeps its address as written.
      if (!isPageMaterial(segments.back()) || !contentType(segments.back()).starts_with("image/")) {
        continue;
      }
      if (const auto picture = bytesOf(cache, folder, segments)) {
        material.pictures.emplace_back(address, dataAddress(segments.back(), *picture));
      }
    }
  }
  return sendablePage(page, material);
}

}  // namespace tovrel
