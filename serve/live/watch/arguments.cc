/*
 * Sorts command-line paths into list files and folders, and finds the list files of a folder. Both
 * functions ask the disk at the time of the call, so an answer can be outdated by the time the
 * path is opened.
 */
#include "serve/live/watch/arguments.h"

#include <algorithm>
#include <filesystem>

#include "system/files.h"

namespace tovrel {
namespace {

// Only ASCII letters are lowered. By std::filesystem's rules a file named just ".lst" has no
// extension.
std::string lowerExtension(std::string_view path) {
  std::string lower = utf8FromPath(pathFromUtf8(path).extension());
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

bool hasListFileName(std::string_view path) { return lowerExtension(path) == ".lst"; }

Status sortArgument(const std::string& argument, ArgumentKind& kind) {
  const bool listName = hasListFileName(argument);
  FileStamp stamp;
  if (Status found = statTarget(fileNamed(argument, FileRole::kFile), stamp); !found.ok()) {
    return fault(listName ? Text::kCannotReadListFile : Text::kCannotFind, argument, found.reason);
  }
  // Folders are handled before the name counts, so a folder called "maps.lst" is still a folder.
  if (stamp.folder) {
    std::vector<std::string> names;
    kind = ArgumentKind::kFolder;
    // The names are thrown away; listing the folder here brings an unreadable one to light as a
    // fault.
    return listFolder(fileNamed(argument, FileRole::kFolder), names);
  }
  if (listName && !stamp.regular) {
    return fault(Text::kCannotReadListFile, argument, Message{Text::kNotARegularFile});
  }
  const std::string extension = lowerExtension(argument);
  if (!stamp.regular || extension == ".htm" || extension == ".html") {
    return fault(Text::kNotAListFileOrFolder, argument, Message{});
  }
  kind = ArgumentKind::kListFile;
  return {};
}

Status listFilesIn(const std::string& folderArgument, std::vector<std::string>& lists) {
  std::vector<std::string> names;
  lists.clear();
  if (Status read = listFolder(fileNamed(folderArgument, FileRole::kFolder), names); !read.ok()) {
    return read;
  }
  const std::filesystem::path folder = pathFromUtf8(folderArgument);
  for (const std::string& name : names) {
    const FileName file{folder / pathFromUtf8(name), {}, FileRole::kListFile};
    FileStamp stamp;
    // Entries that cannot be looked up, and folders named like lists, are left out without a
    // fault.
    if (hasListFileName(name) && statTarget(file, stamp).ok() && stamp.regular) {
      lists.push_back(utf8FromPath(file.native));
    }
  }
  // Bytes are compared, so "B.lst" comes before "a.lst".
  std::sort(lists.begin(), lists.end());
  return {};
}

}  // namespace tovrel
