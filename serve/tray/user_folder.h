#ifndef TOVREL_SERVE_TRAY_USER_FOLDER_H_
#define TOVREL_SERVE_TRAY_USER_FOLDER_H_

// The user's own folder of list files, Documents\tovrel, which tovrel-serve serves for the
// notification icon: made at the user's first start with a copy of the examples.

#include <filesystem>
#include <vector>

#include "system/status.h"

namespace tovrel {

// Makes `folder` with a copy of the folder `examples` in it, when `folder` is not there yet;
// a folder that is there is the user's and is left as it is, whatever it holds. The list
// files copied go to `copiedLists`.
Status makeUserFolder(const std::filesystem::path& folder, const std::filesystem::path& examples,
                      std::vector<std::filesystem::path>& copiedLists);

}  // namespace tovrel

#endif  // TOVREL_SERVE_TRAY_USER_FOLDER_H_
