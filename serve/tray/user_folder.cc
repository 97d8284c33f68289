#include "serve/tray/user_folder.h"

#include <system_error>

#include "system/files.h"

namespace tovrel {

namespace fs = std::filesystem;

Status makeUserFolder(const fs::path& folder, const fs::path& examples,
                      std::vector<fs::path>& copiedLists) {
  std::error_code error;
  if (fs::exists(folder, error) || error) return {};
  // Made beside its place and renamed into it, so that a start that fails midway leaves no
  // half copy that the next one would take for the user's own.
  const fs::path making =
      folder.parent_path() / (folder.filename().native() + fs::path(".new").native());
  fs::remove_all(making, error);
  fs::create_directories(folder.parent_path(), error);
  if (!error) fs::copy(examples, making, fs::copy_options::recursive, error);
  if (!error) fs::rename(making, folder, error);
  if (error) {
    std::error_code ignored;
    fs::remove_all(making, ignored);
    return fault(Text::kCannotMakeExamplesFolder, utf8FromPath(folder), error.message());
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".lst") copiedLists.push_back(entry.path());
  }
  return {};
}

}  // namespace tovrel
