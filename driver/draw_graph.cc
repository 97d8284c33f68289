#include "driver/draw_graph.h"

#include <optional>
#include <vector>

#include "listfile/model.h"
#include "listfile/notice.h"
#include "listfile/reader.h"
#include "render/graph_statements.h"
#include "validation/error_graph.h"
#include "validation/validate.h"

namespace tovrel {

void drawGraph(std::string_view listText, std::string_view listPath, PageStream& page) {
  GraphModel model;
  if (const std::optional<Notice> notice = readListFile(listText, listPath, model)) {
    criticalError(page, *notice);
    return;
  }
  std::vector<ErrorEntry> errors;
  if (!validate(model, errors)) {
    writeErrorGraph(page, errors);
    return;
  }
  writeGraphStatements(page, model);
}

}  // namespace tovrel
