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
namespace {

// The error graph of a faulty model, else its statements.
void checkAndDraw(const GraphModel& model, PageStream& page) {
  std::vector<ErrorEntry> errors;
  if (!validate(model, errors)) {
    writeErrorGraph(page, errors);
    return;
  }
  writeGraphStatements(page, model);
}

}  // namespace

void drawGraph(std::string_view listText, std::string_view listPath, PageStream& page) {
  GraphModel model;
  if (const std::optional<Notice> notice = readListFile(listText, listPath, model)) {
    criticalError(page, *notice);
    return;
  }
  checkAndDraw(model, page);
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
    checkAndDraw(model, page);  // no second thread: check first, as drawGraph does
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
