/*
 * Turns a list file into what its live page publishes: the whole page, its graph section,
 * findings, legend and named files, or just a notice when the text can't be used. A bare reading
 * hashes the text the same way, so the watcher can compare the two. The live script goes in last,
 * after the section has been cut out by size.
 */
#include "serve/live_render.h"

#include <functional>
#include <system_error>

#include "driver/draw_graph.h"
#include "listfile/model.h"
#include "serve/findings_report.h"
#include "serve/live_script.h"
#include "serve/named_files.h"
#include "system/files.h"

namespace tovrel {
namespace {

std::uint64_t hashOf(std::string_view text) {
  // Never 0, which stands for a file that cannot be read.
  return std::hash<std::string_view>{}(text) | 1;
}

// Measured by writing the head again, so it holds only while makePage writes the same head for
// these settings.
size_t headSize(const PageSettings& settings) {
  PageStream head;
  writePageHead(head, settings);
  return head.buffer.size();
}

size_t tailSize(const PageSettings& settings) {
  PageStream tail;
  writePageTail(tail, settings);
  return tail.buffer.size();
}

}  // namespace

LiveRender renderListFile(const std::string& listPath, const PageSettings& settings) {
  LiveRender render;
  const FileName list{pathFromUtf8(listPath), listPath, "list file"};
  std::string text;
  if (Status read = readWholeFile(list, text); !read.ok()) {
    std::error_code error;
    // If the check itself fails, the reading's own status is told instead of a removal.
    if (!std::filesystem::exists(list.native, error) && !error) {
      const std::u8string name = list.native.filename().u8string();
      render.notice = std::string(name.begin(), name.end()) + " was removed or renamed";
    } else {
      render.notice = statusText(read);
    }
    return render;
  }
  if (text.size() > kMaxListTextSize) {
    render.notice = statusText(fault("cannot read list file", listPath, "larger than 2 GiB"));
    return render;
  }
  render.drawn = true;
  render.textHash = hashOf(text);
  GraphModel model;
  render.page = makePage(text, listPath, settings, &render.findings, &model);
  if (render.findings.empty()) {
    render.legend = legendJson(model);
    render.named = filesNamedBy(model);
  }
  const size_t head = headSize(settings), tail = tailSize(settings);
  // With a head of 300, a tail of 20 and a page of 1000 bytes, this takes 680 bytes from 300 on.
  render.section = render.page.substr(head, render.page.size() - head - tail);
  return render;
}

std::uint64_t hashOfListFile(const std::string& listPath) {
  std::string text;
  const FileName list{pathFromUtf8(listPath), listPath, "list file"};
  // 0 equals the hash the watcher keeps after a failed reading, so a file still unreadable counts
  // as unchanged.
  return readWholeFile(list, text).ok() ? hashOf(text) : 0;
}

std::string withLiveScript(const std::string& page, const LiveState& state) {
  const std::string script = liveScript(state);
  // The last one, as the text before it may hold the same tag.
  size_t at = page.rfind("</body>");
  if (at == std::string::npos) at = page.size();
  std::string out;
  out.reserve(page.size() + script.size());
  out.append(page, 0, at).append(script).append(page, at);
  return out;
}

std::string placeholderPage() {
  return "<!DOCTYPE html>\n<html>\n<head>\n\t<meta charset='UTF-8'/>\n\t<title>tovrel "
         "live page</title>\n</head>\n<body>\n" +
         liveScript(LiveState{}) + "</body>\n</html>\n";
}

}  // namespace tovrel
