/*
 * Turns list text into the graph section of a page, or into a whole page in memory. One path
 * checks the model before writing any statement; the other writes while a second thread checks,
 * and reports whether the result can be kept. The in-memory page takes the first path, so it never
 * needs redrawing.
 */
#include "driver/draw_graph.h"

#include <optional>
#include <vector>

#include "listfile/model.h"
#include "listfile/notice.h"
#include "listfile/reader.h"
#include "page/second_thread.h"
#include "render/graph_statements.h"
#include "validation/error_graph.h"
#include "validation/validate.h"

namespace tovrel {

void drawGraph(std::string_view listText, std::string_view listPath, PageStream& page,
               std::vector<PlacedFinding>* findings, GraphModel* kept) {
  GraphModel own;
  GraphModel& model = kept != nullptr ? *kept : own;
  if (const std::optional<Notice> notice = readListFile(listText, listPath, model)) {
    criticalError(page, *notice);
    // A notice is appended to the caller's findings, while validation faults replace them; a valid
    // graph leaves them untouched.
    if (findings) findings->push_back(placeNotice(model, *notice));
    return;
  }
  std::vector<ErrorEntry> errors;
  if (!validate(model, errors)) {
    writeErrorGraph(page, errors);
    if (findings) *findings = placeFindings(model, errors);
    return;
  }
  writeGraphStatements(page, model);
}

Drawn drawGraphWhileChecking(std::string_view listText, std::string_view listPath,
                             PageStream& page) {
  GraphModel model;
  if (const std::optional<Notice> notice = readListFile(listText, listPath, model)) {
    criticalError(page, *notice);
    // The notice graph is already complete, so the caller must not draw again.
    return Drawn::kGraphSection;
  }
  std::vector<ErrorEntry> errors;
  bool valid = false;
  SecondThread checking;
  // Both threads read the model, so neither may change it; `valid` and `errors` belong to the
  // check until the join.
  runAlongside(checking, [&] { valid = validate(model, errors); });
  // Writing stops early at a node or link whose class or relation is missing.
  const bool written = writeGraphStatements(page, model);
  joinSecondThread(checking);
  return valid && written ? Drawn::kGraphSection : Drawn::kFaultsFound;
}

std::string makePage(std::string_view listText, std::string_view listPath,
                     const PageSettings& settings, std::vector<PlacedFinding>* findings,
                     GraphModel* model) {
  return makePageParts(listText, listPath, settings, findings, model).bytes;
}

MadePage makePageParts(std::string_view listText, std::string_view listPath,
                       const PageSettings& settings, std::vector<PlacedFinding>* findings,
                       GraphModel* model) {
  PageStream page;
  MadePage made;
  writePageHead(page, settings);
  // Offsets stay right when the buffer is moved out: with a 500-byte head and a 200-byte section,
  // they are 500 and 700.
  made.sectionBegin = page.buffer.size();
  drawGraph(listText, listPath, page, findings, model);
  made.sectionEnd = page.buffer.size();
  writePageTail(page, settings);
  made.bytes = std::move(page.buffer);
  return made;
}

}  // namespace tovrel
