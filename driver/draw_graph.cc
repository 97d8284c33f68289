#include "driver/draw_graph.h"

#include <future>
#include <optional>
#include <system_error>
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

bool drawGraphWhileChecking(std::string_view listText, std::string_view listPath,
                            PageStream& page) {
  GraphModel model;
  if (const std::optional<Notice> notice = readListFile(listText, listPath, model)) {
    criticalError(page, *notice);
    return true;
  }
  std::vector<ErrorEntry> errors;
  std::future<bool> valid;
  try {
    valid = std::async(std::launch::async, [&] { return validate(model, errors); });
  } catch (const std::system_error&) {
    // No second thread: check first, as drawGraph does.
    if (!validate(model, errors)) {
      writeErrorGraph(page, errors);
      return true;
    }
    writeGraphStatements(page, model);
    return true;
  }
  bool written;
  try {
    written = writeGraphStatements(page, model);
  } catch (...) {
    valid.wait();  // the check still reads the model
    throw;
  }
  return valid.get() && written;
}

}  // namespace tovrel
