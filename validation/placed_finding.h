#ifndef TOVREL_VALIDATION_PLACED_FINDING_H_
#define TOVREL_VALIDATION_PLACED_FINDING_H_

#include <memory>
#include <string>
#include <vector>

#include "listfile/model.h"
#include "listfile/notice.h"
#include "listfile/saved_encoding.h"
#include "validation/validate.h"

namespace tovrel {

// A line of the list file that a finding is about.
struct FindingLine {
  size_t number = 0;  // from 1
  std::string text;   // without its line end, as valid UTF-8; a long line is cut, ending in "…"
};

// A finding of validation, or the notice of the reader, with its place in the list file: for
// what can show more than the page does, the live preview and tovrel-serve's console.
struct PlacedFinding {
  std::string number;  // the finding's node in the error graph, from "1"; "" for a notice
  std::string what;    // "q9: invalid Target name", "Syntax Error! invalid Section name"
  // The lines the finding is about, in file order. The findings of a repeated id share
  // theirs, every line that holds the id, so that a thousand repetitions take linear memory.
  std::shared_ptr<const std::vector<FindingLine>> lines;
  size_t column = 0;  // from 1, in bytes: the invalid byte of an encoding notice; otherwise 0
  // For a notice: what the list file was most likely saved as instead of UTF-8, which the
  // user can be told how to mend. Its lines then have no text, which would be garbage.
  SavedEncoding saved = SavedEncoding::kUnknown;
};

// The place of the notice that came instead of `model`, whose listText the reader set.
PlacedFinding placeNotice(const GraphModel& model, const Notice& notice);

// The places of the findings that validate() gave for `model`, in the same order.
std::vector<PlacedFinding> placeFindings(const GraphModel& model,
                                         const std::vector<ErrorEntry>& errors);

}  // namespace tovrel

#endif  // TOVREL_VALIDATION_PLACED_FINDING_H_
