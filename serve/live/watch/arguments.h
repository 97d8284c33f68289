#ifndef TOVREL_SERVE_LIVE_WATCH_ARGUMENTS_H_
#define TOVREL_SERVE_LIVE_WATCH_ARGUMENTS_H_

// What the paths of tovrel-serve's command line name.

#include <string>
#include <string_view>
#include <vector>

#include "system/status.h"

namespace tovrel {

enum class ArgumentKind { kListFile, kFolder };

// True for a name ending in ".lst", in any case.
bool hasListFileName(std::string_view path);

// What `argument` is: a folder; a list file, which is a file named *.lst or any other file
// that is not a page (.htm, .html); or a fault: the path is missing ("cannot find: 'x.htm':
// No such file or directory", "cannot read list file: ..." for a *.lst), a page, a device, an
// unreadable folder.
Status sortArgument(const std::string& argument, ArgumentKind& kind);

// The list files (*.lst) in the folder that a command-line argument names, in name order.
Status listFilesIn(const std::string& folderArgument, std::vector<std::string>& lists);

}  // namespace tovrel

#endif  // TOVREL_SERVE_LIVE_WATCH_ARGUMENTS_H_
