#ifndef TOVREL_SYSTEM_FILES_H_
#define TOVREL_SYSTEM_FILES_H_

// Reading, stating, creating, replacing and removing files. Paths are UTF-8 text everywhere
// but here; each fault comes as a Status with the system's own reason (on Windows, in the
// words of FormatMessageW, in the user's language).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "system/huge_pages.h"
#include "system/status.h"

namespace tovrel {

// A path from its UTF-8 text, and back.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

// True for a character that parts the folders of a path: "/", and on Windows "\" too.
bool isPathSeparator(char c);

// What a file is to the program, which its faults name: "cannot read list file".
enum class FileRole { kFile, kListFile, kPage, kFolder };

// A file as the program names it to the system and to the user: a fault with it reads
// "cannot read list file: 'family.lst': No such file or directory".
struct FileName {
  std::filesystem::path native;
  std::string shown;  // the path as the user gave it
  FileRole role = FileRole::kFile;
};

// A FileName of the UTF-8 path `utf8`, shown as given.
FileName fileNamed(std::string_view utf8, FileRole role);

// Reads the whole file into `content`, following links; a pipe is read to its end.
Status readWholeFile(const FileName& file, std::string& content);

// The same into large memory, for a list file of any size: its bytes are written once, into
// memory the system gives zeroed, on huge pages where it has them.
Status readWholeFile(const FileName& file, LargeVector<char>& content);

// Reads the whole of a regular file into `content`. A link in its place is not followed,
// and the file is opened so that a pipe or device put there cannot block the reading thread:
// both are faults.
Status readRegularFile(const FileName& file, std::string& content);

// Reads a file that may have been put in place by anyone: a list file that tovrel-serve
// watches. It is opened without blocking, so that a pipe or a device in its place is a fault
// and not a wait; a link is followed only where it leads inside the file's folder and names
// nothing hidden; only a regular file is read, and only when it is at most `most` bytes,
// of which at most one more is read, so that one that grows meanwhile cannot fill the
// memory. A larger one is a fault whose reason is `tooLarge`.
Status readRegularFileUpTo(const FileName& file, std::uint64_t most, const Message& tooLarge,
                           LargeVector<char>& content);

struct FileStamp {
  bool regular = false;  // a regular file: not a folder, a link, a device...
  bool folder = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units
};

// The kind, size and time of change of a file; a link in its place is not followed.
Status statFile(const FileName& file, FileStamp& stamp);

// The same of what a path leads to, links followed.
Status statTarget(const FileName& file, FileStamp& stamp);

// The names of the entries of a folder ("." and ".." not among them), in no order.
Status listFolder(const FileName& folder, std::vector<std::string>& names);

// The absolute path of `file` with its links resolved; the file must exist.
Status resolvePath(const FileName& file, std::filesystem::path& real);

// Whether `path` lies in the system's folder of temporary files (TMPDIR or /tmp; on Windows
// %TEMP%, where Explorer unpacks a program started from inside a .zip), links and short names
// resolved. False when either cannot be resolved.
bool isInTemporaryFolder(const std::filesystem::path& path);

// Fails when the existing file may not be written by this process. The file is opened for
// appending and closed at once, so its content stays as it was; the system's own test
// covers permission bits, access lists and read-only attributes alike.
Status checkWritable(const FileName& file);

// Creates a new, empty file in the folder of `beside`, named after it when the name fits,
// and opens it for writing bytes, unbuffered. Its path goes to `temporary`.
Status createTemporaryFile(const FileName& beside, std::filesystem::path& temporary,
                           std::FILE*& opened);

// Moves the complete file `temporary` over `file`, which then has the permission bits the
// file it replaces had. On failure `temporary` is removed.
Status replaceFile(const std::filesystem::path& temporary, const FileName& file);

// Removes a file this run made, if it is there; nothing to report when that fails.
void removeTemporaryFile(const std::filesystem::path& temporary);

// Writes all of `text` to `opened`, a file of `file` made by createTemporaryFile.
Status writeBytes(std::FILE* opened, std::string_view text, const FileName& file);

// Closes `opened`, a file of `file`, which is then complete on its disk as far as the
// system tells.
Status closeFile(std::FILE* opened, const FileName& file);

// Asks the system to start writing bytes `from` to `to` of `opened` to its disk, and returns
// without waiting. A file system may do all of it at once when the finished page is renamed
// over the old one (ext4 does, so that a crash cannot leave an empty page); started piece by
// piece, that work overlaps with making the page. Does nothing where there is no such call.
void startWriteBack(std::FILE* opened, uint64_t from, uint64_t to);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_FILES_H_
