/*
 * Tells whether an argument names a list file or a folder, and gathers the list files lying
 * directly in a folder. The kind is settled by asking the file system first and looking at the
 * extension second. What cannot be used comes back as a fault that names the argument.
 */
#include "serve/arguments.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "driver/file_system.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

std::string lowerExtension(std::string_view path) {
  const std::u8string extension = pathFromUtf8(path).extension().u8string();
  std::string lower(extension.begin(), extension.end());
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

// "A.LST" passes, but a file called just ".lst" does not: a leading dot starts a name, not an
// extension.
bool hasListFileName(std::string_view path) { return lowerExtension(path) == ".lst"; }

SortedArgument sortArgument(const std::string& argument) {
  const fs::path path = pathFromUtf8(argument);
  const bool listName = hasListFileName(argument);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    // status() may report a missing file without setting `error`, and the message below needs a
    // reason.
    if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    return {fault(listName ? "cannot read list file" : "cannot find", argument, error.message())};
  }
  if (fs::is_directory(status)) {
    // Opened only to learn whether the folder can be read.
    fs::directory_iterator readable(path, error);
    if (error) return {fault("cannot read folder", argument, error.message())};
    return {{}, ArgumentKind::kFolder};
  }
  if (listName && !fs::is_regular_file(status)) {
    return {fault("cannot read list file", argument, "not a regular file")};
  }
  const std::string extension = lowerExtension(argument);
  // Other extensions are accepted, so "family.txt" is taken as a list file while "family.htm" is
  // refused.
  if (!fs::is_regular_file(status) || extension == ".htm" || extension == ".html") {
    return {fault("not a list file or a folder", argument, "")};
  }
  return {{}, ArgumentKind::kListFile};
}

std::vector<std::string> listFilesIn(const std::string& folderArgument) {
  std::vector<std::string> lists;
  std::error_code error;
  // An error ends the loop quietly: a folder that cannot be opened gives an empty list.
  for (fs::directory_iterator it(pathFromUtf8(folderArgument), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind;
    const std::u8string name = it->path().filename().u8string();
    if (!hasListFileName(std::string(name.begin(), name.end())) || !it->is_regular_file(kind)) {
      continue;
    }
    const std::u8string path = (pathFromUtf8(folderArgument) / it->path().filename()).u8string();
    lists.emplace_back(path.begin(), path.end());
  }
  // Directory order is unspecified; sorting keeps the result steady between calls.
  std::sort(lists.begin(), lists.end());
  return lists;
}

}  // namespace tovrel
