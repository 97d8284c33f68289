/*
 * Turns the paths of a command line into list files and folders, and gives each folder a name of
 * its own. Both functions append to what the caller passes in and return the first failure at
 * once, so what earlier paths added is still there after an error.
 */
#include "serve/start_up.h"

#include <algorithm>

#include "serve/http/request_path.h"
#include "serve/live/watch/arguments.h"
#include "system/files.h"

namespace tovrel {

Status sortPaths(const std::vector<std::string>& paths, ServedPaths& sorted) {
  for (const std::string& path : paths) {
    ArgumentKind kind = ArgumentKind::kListFile;
    if (Status sortedOne = sortArgument(path, kind); !sortedOne.ok()) return sortedOne;
    if (kind == ArgumentKind::kListFile) {
      sorted.listFiles.push_back(path);
      continue;
    }
    std::vector<std::string> lists;
    // Listed before the folder is recorded, so a folder that can't be read adds nothing to
    // `sorted`.
    if (Status listed = listFilesIn(path, lists); !listed.ok()) return listed;
    sorted.folders.push_back(path);
    sorted.listFiles.insert(sorted.listFiles.end(), lists.begin(), lists.end());
  }
  return {};
}

Status publishFolders(const std::vector<std::string>& given,
                      std::vector<PublishedFolder>& folders) {
  for (const std::string& argument : given) {
    PublishedFolder folder;
    if (Status read = resolvePath(fileNamed(argument, FileRole::kFolder), folder.root);
        !read.ok()) {
      return read;
    }
    std::string base = utf8FromPath(folder.root.filename());
    if (!isServableSegment(base)) base = "folder";
    folder.name = base;
    // The suffix goes on `base`, not on the last try: a third "maps" becomes "maps-3", not
    // "maps-2-3". Numbered names are checked too.
    for (int n = 2; std::any_of(folders.begin(), folders.end(),
                                [&](const PublishedFolder& f) { return f.name == folder.name; });
         ++n) {
      folder.name = base + "-" + std::to_string(n);
    }
    folders.push_back(std::move(folder));
  }
  return {};
}

}  // namespace tovrel
