/*
 * Decides whether a path names a folder or a list file, or gives the fault to report, and gathers
 * the list files of a folder. Both go by the file's status on disk as well as its extension, which
 * is compared without regard to ASCII case.
 */
#include "serve/live/arguments.h"

#include <algorithm>
#include <filesystem>

#include "system/files.h"

namespace tovrel {
namespace {

std::string lowerExtension(std::string_view path) {
  // extension() is empty for a name that is just ".lst", so that is no list file name; "a.LST"
  // gives ".lst".
  std::string lower = utf8FromPath(pathFromUtf8(path).extension());
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

bool hasListFileName(std::string_view path) { return lowerExtension(path) == ".lst"; }

SortedArgument sortArgument(const std::string& argument) {
  const bool listName = hasListFileName(argument);
  FileStamp stamp;
  if (Status found = statTarget(fileNamed(argument, FileRole::kFile), stamp); !found.ok()) {
    return {
        fault(listName ? Text::kCannotReadListFile : Text::kCannotFind, argument, found.reason)};
  }
  if (stamp.folder) {
    // The names are dropped: listing them only shows that the folder can be read.
    std::vector<std::string> names;
    if (Status read = listFolder(fileNamed(argument, FileRole::kFolder), names); !read.ok())
      return {read};
    return {{}, ArgumentKind::kFolder};
  }
  if (listName && !stamp.regular) {
    return {fault(Text::kCannotReadListFile, argument, Message{Text::kNotARegularFile})};
  }
  // Any other regular file passes, so "family.txt" is taken as a list file.
  const std::string extension = lowerExtension(argument);
  if (!stamp.regular || extension == ".htm" || extension == ".html") {
    return {fault(Text::kNotAListFileOrFolder, argument, Message{})};
  }
  return {{}, ArgumentKind::kListFile};
}

std::vector<std::string> listFilesIn(const std::string& folderArgument) {
  std::vector<std::string> names, lists;
  if (!listFolder(fileNamed(folderArgument, FileRole::kFolder), names).ok()) return lists;
  const std::filesystem::path folder = pathFromUtf8(folderArgument);
  for (const std::string& name : names) {
    const FileName file{folder / pathFromUtf8(name), {}, FileRole::kListFile};
    FileStamp stamp;
    // The name is tested first, which spares other files the status call.
    if (hasListFileName(name) && statTarget(file, stamp).ok() && stamp.regular) {
      lists.push_back(utf8FromPath(file.native));
    }
  }
  // Byte order: "B.lst" comes before "a.lst".
  std::sort(lists.begin(), lists.end());
  return lists;
}

}  // namespace tovrel
