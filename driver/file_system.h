#ifndef TOVREL_DRIVER_FILE_SYSTEM_H_
#define TOVREL_DRIVER_FILE_SYSTEM_H_

// The few calls that differ between Windows and other systems. Everywhere else paths are
// UTF-8 text and files are handled through the standard library.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// The character of the command line the program starts with: wide on Windows (`wmain`), so
// that names in any script survive whatever the code page.
#ifdef _WIN32
using ArgumentChar = wchar_t;
#else
using ArgumentChar = char;
#endif

// The command-line arguments as UTF-8 text, the program name first.
std::vector<std::string> utf8Arguments(int argc, ArgumentChar** argv);

// Writes `utf8Line` and a line end to the error output. A Windows console is given the text
// in its wide form, so that Korean names show right whatever the console's code page.
void printErrorLine(std::string_view utf8Line);

// A path from its UTF-8 text.
std::filesystem::path pathFromUtf8(std::string_view utf8);

// Reads the whole file into `content`. On failure returns false with the system's reason.
bool readWholeFile(const std::filesystem::path& path, std::string& content, std::string& reason);

// Creates a file that does not exist yet and opens it for writing bytes. Returns null with
// `error` set to an errno value when the file exists or cannot be created.
std::FILE* createNewFile(const std::filesystem::path& path, int& error);

// 0 when the existing file at `path` may be written by this process, else an errno value.
// The file is opened for appending and closed at once, so its content stays as it was; the
// system's own test covers permission bits, access lists and read-only attributes alike.
int checkWritable(const std::filesystem::path& path);

// Asks the system to start writing bytes `from` to `to` of `file` to its disk, and returns
// without waiting. A file system may do all of it at once when the finished page is renamed
// over the old one (ext4 does, so that a crash cannot leave an empty page); started piece by
// piece, that work overlaps with making the page. Does nothing where there is no such call.
void startWriteBack(std::FILE* file, uint64_t from, uint64_t to);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_FILE_SYSTEM_H_
