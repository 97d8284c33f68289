/*
 * Makes in memory what a live page shows for its list file, and puts the live script into the
 * page. renderListFile reads the text, has the converter make the page and the findings in one
 * pass, and adds the legend and the named files only when there are no findings. hashListFile
 * reads and hashes in the same way, so its result can be compared with the textHash of an earlier
 * render.
 */
#include "serve/live/show/live_render.h"

#include <functional>
#include <system_error>

#include "driver/display_network.h"
#include "driver/draw_graph.h"
#include "listfile/model.h"
#include "serve/live/show/findings_report.h"
#include "serve/live/show/live_script.h"
#include "serve/live/show/named_files.h"
#include "system/files.h"

namespace tovrel {
namespace {

// std::hash promises equal results for equal text only within one run of the program, so these
// values are not for storing.
std::uint64_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

LiveRender renderListFile(const std::string& listPath, const PageSettings& settings) {
  LiveRender render;
  LargeVector<char> bytes;
  if (Status read = readListText(listPath, bytes); !read.ok()) {
    const std::filesystem::path native = pathFromUtf8(listPath);
    std::error_code error;
    // A check that itself fails, for instance for want of access, also returns false but sets
    // `error`; the read's own message is then shown instead of calling the file removed.
    if (!std::filesystem::exists(native, error) && !error) {
      const std::u8string name = native.filename().u8string();
      render.notice = std::string(name.begin(), name.end()) + " was removed or renamed";
    } else {
      render.notice = statusText(read);
    }
    return render;
  }
  const std::string_view text(bytes.data(), bytes.size());
  GraphModel model;
  MadePage made = makePageParts(text, listPath, settings, &render.findings, &model);
  if (render.findings.empty()) {
    render.legend = legendJson(model);
    render.named = filesNamedBy(model);
  }
  // Taken before the next line moves the bytes out of `made`.
  render.section = made.section();
  render.page = std::move(made.bytes);
  render.drawn = true;
  render.empty = text.empty();
  render.textHash = hashOf(text);
  return render;
}

Status hashListFile(const std::string& listPath, std::uint64_t& hash) {
  LargeVector<char> bytes;
  if (Status read = readListText(listPath, bytes); !read.ok()) return read;
  hash = hashOf(std::string_view(bytes.data(), bytes.size()));
  return {};
}

std::string withLiveScript(const std::string& page, const Envelope& start) {
  const std::string script = liveScript(start);
  size_t at = page.rfind("</body>");
  // Without a body end the second append below starts at the page's size, which is allowed and
  // adds nothing.
  if (at == std::string::npos) at = page.size();
  std::string out;
  out.reserve(page.size() + script.size());
  out.append(page, 0, at).append(script).append(page, at);
  return out;
}

std::string placeholderPage(const Envelope& start) {
  return "<!DOCTYPE html>\n<html>\n<head>\n\t<meta charset='UTF-8'/>\n\t<title>tovrel "
         "live page</title>\n</head>\n<body>\n" +
         liveScript(start) + "</body>\n</html>\n";
}

}  // namespace tovrel
