#ifndef TOVREL_DRIVER_DRAW_GRAPH_H_
#define TOVREL_DRIVER_DRAW_GRAPH_H_

#include <string>
#include <string_view>
#include <vector>

#include "driver/page_template.h"
#include "listfile/model.h"
#include "page/page_stream.h"
#include "validation/placed_finding.h"

namespace tovrel {

// Writes the graph section for the list file whose whole content is `listText`: the notice
// graph when it cannot be read, the error graph when validation finds faults, and otherwise
// the node and edge statements. `listPath` is the path as the user gave it. With `findings`,
// what the notice or error graph shows is also given there with its places in the list file.
// With `model`, the list file is read into it, for what the caller shows besides the page; it
// refers to `listText`.
void drawGraph(std::string_view listText, std::string_view listPath, PageStream& page,
               std::vector<PlacedFinding>* findings = nullptr, GraphModel* model = nullptr);

// What drawGraphWhileChecking did.
enum class Drawn {
  kGraphSection,  // the whole graph section is in the page
  kFaultsFound,   // the checks found faults: the statements written since the call are void
};

// The same, faster for a large graph: nearly every graph passes its checks, so they run on a
// second thread while the statements are written. When they find faults, the page is to be
// started again and drawn by drawGraph, which shows them.
[[nodiscard]] Drawn drawGraphWhileChecking(std::string_view listText, std::string_view listPath,
                                           PageStream& page);

// The whole page for the list file whose content is `listText`, made in memory: byte for
// byte what displayNetwork writes into the page file for that text. `findings` and `model`
// as for drawGraph.
std::string makePage(std::string_view listText, std::string_view listPath,
                     const PageSettings& settings, std::vector<PlacedFinding>* findings = nullptr,
                     GraphModel* model = nullptr);

// makePage's page, with where its graph section lies: between the template's head and tail.
struct MadePage {
  std::string bytes;
  size_t sectionBegin = 0, sectionEnd = 0;
  std::string_view section() const {
    return std::string_view(bytes).substr(sectionBegin, sectionEnd - sectionBegin);
  }
};
MadePage makePageParts(std::string_view listText, std::string_view listPath,
                       const PageSettings& settings, std::vector<PlacedFinding>* findings = nullptr,
                       GraphModel* model = nullptr);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_DRAW_GRAPH_H_
