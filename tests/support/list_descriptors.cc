// A child for the tests of what a program hands to the programs it starts: it writes what it
// got from its parent into the file that TOVREL_DESCRIPTOR_LIST names, whole once it is
// there, and ends with status 0. Started in the place of xdg-open, it stands for the browser.
//
// On POSIX systems, a line for each open descriptor, "fd 3 socket:[1234]", then
// "ignored HEX" and "blocked HEX", the signals it ignores and blocks, "session N" and
// "process N". On Windows, "inherited H" for each handle it inherited besides its standard
// ones.

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <iterator>
#else
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

#ifdef _WIN32

// A handle that a child inherited keeps the flag that let it be inherited; a handle of its
// own has it only when asked for, and this program asks for none. (Under Wine an inherited
// socket is no socket the child can use, but it is there.)
std::string inherited() {
  const HANDLE own[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                        GetStdHandle(STD_ERROR_HANDLE)};
  std::string text;
  for (std::uintptr_t value = 4; value < (1u << 16); value += 4) {
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    DWORD flags = 0;
    if (!GetHandleInformation(handle, &flags) || (flags & HANDLE_FLAG_INHERIT) == 0) continue;
    if (std::find(std::begin(own), std::end(own), handle) != std::end(own)) continue;
    text += "inherited " + std::to_string(value) + "\n";
  }
  return text;
}

#else

std::string inherited() {
  std::string text;
  DIR* entries = opendir("/proc/self/fd");
  if (entries == nullptr) return "cannot list /proc/self/fd\n";
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::atoi(name.c_str()) == dirfd(entries)) continue;
    char target[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target);
    text += "fd " + name + " " + std::string(target, length > 0 ? length : 0) + "\n";
  }
  closedir(entries);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigIgn:"))
      text += "ignored " + line.substr(line.find_first_not_of(" \t", 7)) + "\n";
    if (line.starts_with("SigBlk:"))
      text += "blocked " + line.substr(line.find_first_not_of(" \t", 7)) + "\n";
  }
  return text + "session " + std::to_string(getsid(0)) + "\nprocess " + std::to_string(getpid()) +
         "\n";
}

#endif

}  // namespace

int main() {
  const char* list = std::getenv("TOVREL_DESCRIPTOR_LIST");
  if (list == nullptr) return 2;
  const std::string text = inherited();
  const std::string partial = std::string(list) + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return 2;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  std::remove(list);
  return std::rename(partial.c_str(), list) == 0 ? 0 : 2;
}
