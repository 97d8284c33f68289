#ifndef TOVREL_SERVE_START_UP_H_
#define TOVREL_SERVE_START_UP_H_

// What tovrel-serve reads of the disk before it serves, once the command line is parsed.

#include <string>
#include <vector>

#include "serve/http/routes.h"
#include "system/status.h"

namespace tovrel {

// The paths of the command line, sorted.
struct ServedPaths {
  std::vector<std::string> listFiles;  // given, and those of the folders, in that order
  std::vector<std::string> folders;    // as given
};

// Sorts each path into a list file or a folder (sortArgument); the first that is neither
// stops it.
Status sortPaths(const std::vector<std::string>& paths, ServedPaths& sorted);

// The folders of the command line, links resolved, each named by its last part, with a
// number for a name seen before ("maps", "maps-2").
Status publishFolders(const std::vector<std::string>& given, std::vector<PublishedFolder>& folders);

}  // namespace tovrel

#endif  // TOVREL_SERVE_START_UP_H_
