#ifndef TOVREL_LISTFILE_UPPER_CASE_H_
#define TOVREL_LISTFILE_UPPER_CASE_H_

#include <string>
#include <string_view>

namespace tovrel {

// Full Unicode upper-casing (unconditional mappings, no locale rules) of text that is already
// known to be valid UTF-8: "straße" becomes "STRASSE", U+FB01 becomes "FI".
std::string upperCaseFull(std::string_view utf8);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_UPPER_CASE_H_
