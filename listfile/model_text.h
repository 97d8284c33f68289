#ifndef TOVREL_LISTFILE_MODEL_TEXT_H_
#define TOVREL_LISTFILE_MODEL_TEXT_H_

// Every field of a model read from a list file with the start of its line, or the notice that
// came instead with its place, as one text to compare, for the tests of reading.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listfile/model.h"
#include "listfile/notice.h"
#include "listfile/reader.h"

namespace tovrel {

template <typename Entry>
void appendEntriesText(const GraphModel& model, const LargeVector<Entry>& entries,
                       std::string& out) {
  for (const Entry& entry : entries) {
    out += std::to_string(entry.lineStart) + ":";
    for (const auto field : EntryFields<Entry>::kList) out.append(model.text(entry.*field)) += ",";
    out += "\n";
  }
}

inline std::string modelText(const GraphModel& model) {
  std::string out;
  appendEntriesText(model, model.category, out);
  appendEntriesText(model, model.relation, out);
  appendEntriesText(model, model.nodes, out);
  appendEntriesText(model, model.links, out);
  return out;
}

// What reading `text` in two parts, the second from the line start at or after `split`,
// gives.
inline std::string readingInParts(std::string_view text, std::string_view path, size_t split) {
  GraphModel model;
  if (const std::optional<Notice> notice = readListFileInParts(text, path, model, split)) {
    return notice->title + "|" + notice->issue + "|" + notice->message + "|" +
           std::to_string(notice->at);
  }
  return modelText(model);
}

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_MODEL_TEXT_H_
