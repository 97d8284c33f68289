#ifndef TOVREL_SERVE_LIVE_SHOW_FINDINGS_REPORT_H_
#define TOVREL_SERVE_LIVE_SHOW_FINDINGS_REPORT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/catalogue.h"
#include "validation/placed_finding.h"

namespace tovrel {

// How much of a large set of findings is shown, in the panel of a live page and on the
// console, per save: enough to mend the file a screen at a time.
inline constexpr size_t kMostShownFindings = 100;
inline constexpr size_t kMostShownLines = 10;  // of one finding's lines, in the panel

// Where a finding is, as the panel shows it, in `language`: "line 14", "lines 3, 7, 9",
// "line 7, column 10", "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 5 more".
std::string placeText(const PlacedFinding& finding, Language language);

// The catalogue's words on how to save a list file saved as `saved` again as UTF-8; none
// where the encoding is not known.
std::optional<Text> savedEncodingHint(SavedEncoding saved);

// The findings for the panel of a live page, as JSON that may stand inside a <script>:
// {"total":2,"rows":[{"place":"line 14","what":"q9: invalid Target name","node":"1",
// "lines":["..."],"at":[14]}]} with at most kMostShownFindings rows, `node` the id of the
// finding's node in the error graph ("" for a notice), `lines` the texts of the lines that
// `place` names and `at` their numbers; beyond kMostShownLines of them, `more` says how many
// more; `column` the byte of an encoding notice, and `saved` what the list file was saved as
// instead of UTF-8 ("UTF-16", "CP949"), where they are known. `place` is in English: the page
// words the place from the numbers in its reader's language.
std::string findingsJson(const std::vector<PlacedFinding>& findings);

// The findings as editors read them from a compiler, one line per line of the list file
// ("family.lst:14: q9: invalid Target name", "family.lst:7:10: Encoding Error! ..."), at
// most kMostShownFindings of them and then "family.lst: 12 more findings"; without findings
// "family.lst: no findings", in the system's language. A notice of a list file saved as
// UTF-16 or CP949 says so, and how to save it as UTF-8, after "; ". The lines of a repeated
// id come once for all its findings. Control characters, which would act on the console,
// show as "?".
std::vector<std::string> consoleLines(std::string_view listPath,
                                      const std::vector<PlacedFinding>& findings);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_FINDINGS_REPORT_H_
