#ifndef TOVREL_VALIDATION_VALIDATE_H_
#define TOVREL_VALIDATION_VALIDATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "listfile/model.h"

namespace tovrel {

// One finding of validation. `id` numbers the findings from "1" across all checks; `shape`
// is the shape of the finding's node in the error graph.
struct ErrorEntry {
  std::string id;
  std::string wrong;
  std::string message;
  std::string shape;
  uint32_t lineStart = 0;     // the line of the node or link the finding is about
  bool aboutEveryId = false;  // about every node whose id is `wrong`: a repeated id
};

// Checks the model for repeated node ids, labels holding "@" (a quote in the list file),
// and links or nodes that name a relation, node or class that does not exist. Appends one
// entry per finding to `errors` and returns true when there is none.
bool validate(const GraphModel& model, std::vector<ErrorEntry>& errors);

}  // namespace tovrel

#endif  // TOVREL_VALIDATION_VALIDATE_H_
