#ifndef TOVREL_SERVE_LIVE_SHOW_FINDINGS_REPORT_H_
#define TOVREL_SERVE_LIVE_SHOW_FINDINGS_REPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "validation/placed_finding.h"

namespace tovrel {

// How much of a large set of findings is shown, in the panel of a live page and on the
// console, per save: enough to mend the file a screen at a time.
inline constexpr size_t kMostShownFindings = 100;
inline constexpr size_t kMostShownLines = 10;  // of one finding's lines, in the panel

// Where a finding is, as the panel shows it: "line 14", "lines 3, 7, 9", "line 7, column 10",
// "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 5 more".
std::string placeText(const PlacedFinding& finding);

// The findings for the panel of a live page, as JSON that may stand inside a <script>:
// {"total":2,"rows":[{"place":"line 14","what":"q9: invalid Target name","node":"1",
// "lines":["..."]}]} with at most kMostShownFindings rows, `node` the id of the finding's node
// in the error graph ("" for a notice), `lines` the texts of the lines that `place` names.
std::string findingsJson(const std::vector<PlacedFinding>& findings);

// The findings as editors read them from a compiler, one line per line of the list file
// ("family.lst:14: q9: invalid Target name", "family.lst:7:10: Encoding Error! ..."), at
// most kMostShownFindings of them and then "family.lst: 12 more findings"; without findings
// "family.lst: no findings". The lines of a
// repeated id come once for all its findings. Control characters, which would act on the
// console, show as "?".
std::vector<std::string> consoleLines(std::string_view listPath,
                                      const std::vector<PlacedFinding>& findings);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_FINDINGS_REPORT_H_
