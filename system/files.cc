/*
 * Turns paths to and from UTF-8, words file faults, makes temporary files and reads a regular file
 * under a size limit. The fault functions pick the text by action and role and pass on the reason.
 * readRegularFileUpTo resolves only the folder of a file and opens the name inside it with
 * openInTree, so a link in the file's own place is left to that call to judge.
 */
#include "system/files.h"

#include <optional>
#include <span>
#include <system_error>

#include "system/files_internal.h"
#include "system/tree_file.h"

namespace fs = std::filesystem;

namespace tovrel {
namespace {

// Whether creating a file failed only because one of that name is there already.
bool existsAlready(const fs::path& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a link that leads nowhere still counts as a taken
  // name.
  return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace

fs::path pathFromUtf8(std::string_view utf8) {
  // char8_t tells the path that the bytes are UTF-8; plain char would be read in the system's code
  // page on Windows.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

FileName fileNamed(std::string_view utf8, FileRole role) {
  return FileName{pathFromUtf8(utf8), std::string(utf8), role};
}

Status fileFault(FileAction action, const FileName& file, Message reason) {
  // Rows follow FileAction and columns FileRole, both used as an index: a new or moved enumerator
  // needs its place here too.
  static constexpr Text kTexts[4][4] = {
      {Text::kCannotReadFile, Text::kCannotReadListFile, Text::kCannotReadPage,
       Text::kCannotReadFolder},
      {Text::kCannotWriteFile, Text::kCannotWriteListFile, Text::kCannotWritePage,
       Text::kCannotWriteFolder},
      {Text::kCannotCreateFile, Text::kCannotCreateListFile, Text::kCannotCreatePage,
       Text::kCannotCreateFolder},
      {Text::kCannotReplaceFile, Text::kCannotReplaceListFile, Text::kCannotReplacePage,
       Text::kCannotReplaceFolder},
  };
  const Text what = kTexts[static_cast<int>(action)][static_cast<int>(file.role)];
  return fault(what, file.shown, std::move(reason));
}

Status fileFault(FileAction action, const FileName& file, std::string systemReason) {
  return fileFault(action, file, asGiven(std::move(systemReason)));
}

Status createTemporaryFile(const FileName& beside, fs::path& temporary, std::FILE*& opened) {
  const std::string pageName = utf8FromPath(beside.native.filename());
  // A page whose own name is too long would fail only when the finished page is renamed.
  if (nameLength(pageName, kFileNameUnits) > kMaxNameLength) {
    return fileFault(FileAction::kCreate, beside, nameTooLongReason());
  }
  std::string reason;
  // Only a taken name leads to another attempt; after 100 of them the last reason is reported.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = beside.native;
    // Cut to 255 bytes, which is never more than 255 UTF-16 units either: under Wine the
    // names of Windows live in a Linux file system, whose limit is in bytes.
    temporary.replace_filename(
        pathFromUtf8(temporaryNameFor(pageName, attempt, NameUnits::kBytes)));
    const OpenedFile created = createNewFile(temporary);
    opened = created.file;
    if (opened != nullptr) return {};
    reason = created.reason;
    if (!existsAlready(temporary)) break;  // a left-over temporary file: try the next name
  }
  return fileFault(FileAction::kCreate, beside, reason);
}

Status readRegularFileUpTo(const FileName& file, std::uint64_t most, const Message& tooLarge,
                           LargeVector<char>& content) {
  content.clear();
  fs::path folder = file.native.parent_path(), tree;
  // A bare name such as family.lst has no parent path; its folder is the current one.
  if (folder.empty()) folder = ".";
  if (Status resolved = resolvePath(FileName{folder, file.shown, file.role}, tree);
      !resolved.ok()) {
    return resolved;
  }
  const std::string name = utf8FromPath(file.native.filename());
  Message whyNot;
  std::optional<TreeFile> opened = openInTree(tree, std::span(&name, 1), &whyNot);
  if (!opened) return fileFault(FileAction::kRead, file, std::move(whyNot));
  if (opened->version.size > most) return fileFault(FileAction::kRead, file, tooLarge);
  // One byte more than allowed is asked for, to catch a file that grew after the size check: with
  // a limit of 10, one now 15 bytes long yields 11 and is refused.
  if (Status read = readFileStart(*opened, most + 1, content); !read.ok()) {
    return fileFault(FileAction::kRead, file, std::move(read.reason));
  }
  if (content.size() > most) {
    content.clear();
    return fileFault(FileAction::kRead, file, tooLarge);
  }
  return {};
}

bool isInTemporaryFolder(const fs::path& path) {
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  fs::path folder, inside;
  if (error || !resolvePath(FileName{temporary, {}, FileRole::kFolder}, folder).ok() ||
      !resolvePath(FileName{path, {}, FileRole::kFile}, inside).ok()) {
    return false;
  }
  // The prefix must end at a separator: with base /tmp, /tmp/a lies inside but /tmpfiles/a does
  // not. A base that is a root already ends in one. Asking for a longer path keeps the folder
  // itself out and the index in range.
  const std::string base = utf8FromPath(folder), whole = utf8FromPath(inside);
  return whole.size() > base.size() && sameFileNames(whole.substr(0, base.size()), base) &&
         (isPathSeparator(whole[base.size()]) || isPathSeparator(base.back()));
}

void removeTemporaryFile(const fs::path& temporary) {
  std::error_code ignored;
  fs::remove(temporary, ignored);
}

}  // namespace tovrel
