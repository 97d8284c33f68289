#ifndef TOVREL_LISTFILE_MODEL_TEXT_H_
#define TOVREL_LISTFILE_MODEL_TEXT_H_

// Every field of a model read from a list file, or the notice that came instead, as one text
// to compare, for the tests of reading.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "listfile/model.h"
#include "listfile/notice.h"
#include "listfile/reader.h"

namespace tovrel {

inline std::string modelText(const GraphModel& model) {
  std::string out;
  const auto add = [&](std::initializer_list<TextSpan> fields) {
    for (const TextSpan field : fields) out.append(model.text(field)).append(",");
    out += "\n";
  };
  for (const ClassEntry& e : model.category) add({e.name, e.color, e.shape});
  for (const RelationEntry& e : model.relation) add({e.name, e.alias, e.arrow, e.option});
  for (const NodeEntry& e : model.nodes) add({e.id, e.category, e.label, e.url1, e.url3, e.option});
  for (const LinkEntry& e : model.links) add({e.source, e.target, e.relation});
  return out;
}

// What reading `text` in two parts, the second from the line start at or after `split`,
// gives.
inline std::string readingInParts(std::string_view text, std::string_view path, size_t split) {
  GraphModel model;
  if (const std::optional<Notice> notice = readListFileInParts(text, path, model, split)) {
    return notice->title + "|" + notice->issue + "|" + notice->message;
  }
  return modelText(model);
}

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_MODEL_TEXT_H_
