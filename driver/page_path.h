#ifndef TOVREL_DRIVER_PAGE_PATH_H_
#define TOVREL_DRIVER_PAGE_PATH_H_

#include <string>
#include <string_view>

namespace tovrel {

// The path of the page made from a list file: the same folder, the file name up to its first
// ".", then ".htm" (family.old.lst gives family.htm, family gives family.htm). "/" separates
// folders everywhere, "\" on Windows too. Works on the UTF-8 text of the path.
std::string pagePathFor(std::string_view listPath);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_PAGE_PATH_H_
