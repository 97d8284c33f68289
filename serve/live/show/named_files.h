#ifndef TOVREL_SERVE_LIVE_SHOW_NAMED_FILES_H_
#define TOVREL_SERVE_LIVE_SHOW_NAMED_FILES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listfile/model.h"

namespace tovrel {

// The file beside the page that a relative address names, as its decoded path from the
// page's folder: "docs/taxes.pdf" for "./docs/taxes.pdf?page=2", "a b.pdf" for "a%20b.pdf".
// Nothing for an address with a scheme ("https:", "mailto:"), one from the root ("/x",
// "//host/x"), one that leads out of the folder ("../x"), and "null".
std::optional<std::string> fileNamedBy(std::string_view address);

// The files that a graph names beside its list file, by a node's web address or its
// picture, in the form of fileNamedBy, sorted.
std::vector<std::string> filesNamedBy(const GraphModel& model);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_SHOW_NAMED_FILES_H_
