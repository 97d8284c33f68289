#ifndef TOVREL_DRIVER_FILE_SYSTEM_H_
#define TOVREL_DRIVER_FILE_SYSTEM_H_

// The one door to the files: what differs between Windows and other systems lives behind
// these calls, in file_system.cc. Paths are UTF-8 text everywhere else.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driver/status.h"
#include "system/huge_pages.h"

namespace tovrel {

// The character of the command line the program starts with: wide on Windows (`wmain`), so
// that names in any script survive whatever the code page.
#ifdef _WIN32
using ArgumentChar = wchar_t;
#else
using ArgumentChar = char;
#endif

#ifdef _WIN32
// UTF-8 text from the UTF-16 text of Windows' own calls, and back.
std::string utf8FromWide(std::wstring_view wide);
std::wstring wideFromUtf8(std::string_view utf8);
#endif

// The command-line arguments as UTF-8 text, the program name first.
std::vector<std::string> utf8Arguments(int argc, ArgumentChar** argv);

// Writes `utf8Line` and a line end to the error output. A Windows console is given the text
// in its wide form, so that Korean names show right whatever the console's code page.
void printErrorLine(std::string_view utf8Line);

// True when this process is alone on its console, as a program started from Explorer is:
// its window closes as soon as it ends. False when run from a prompt, a script or a test,
// and everywhere but on Windows.
bool ownsConsoleAlone();

// Shows `utf8Text` in a message box titled `utf8Title`, and waits for the user to close it.
// Does nothing where there is no such box.
void showMessageBox(std::string_view utf8Title, std::string_view utf8Text);

// A path from its UTF-8 text.
std::filesystem::path pathFromUtf8(std::string_view utf8);

// A file as the program names it to the system and to the user: a fault with it reads
// "cannot read list file: 'family.lst': No such file or directory".
struct FileName {
  std::filesystem::path native;
  std::string shown;      // the path as the user gave it
  std::string_view role;  // "list file" or "page"
};

// Reads the whole file into `content`.
Status readWholeFile(const FileName& file, std::string& content);

// The same into large memory, for a list file of any size: its bytes are written once, into
// memory the system gives zeroed, on huge pages where it has them.
Status readWholeFile(const FileName& file, LargeVector<char>& content);

// Fails when the existing file may not be written by this process. The file is opened for
// appending and closed at once, so its content stays as it was; the system's own test
// covers permission bits, access lists and read-only attributes alike.
Status checkWritable(const FileName& file);

// Creates a new, empty file in the folder of `beside`, named after it when the name fits,
// and opens it for writing bytes. Its path goes to `temporary`.
Status createTemporaryFile(const FileName& beside, std::filesystem::path& temporary,
                           std::FILE*& opened);

// Moves the complete file `temporary` over `file`, which then has the permission bits the
// file it replaces had. On failure `temporary` is removed.
Status replaceFile(const std::filesystem::path& temporary, const FileName& file);

// Removes a file this run made, if it is there; nothing to report when that fails.
void removeTemporaryFile(const std::filesystem::path& temporary);

// Writes all of `text` to `opened`, a file of `file`.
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

#endif  // TOVREL_DRIVER_FILE_SYSTEM_H_
