#ifndef TOVREL_SERVE_TRAY_LOG_FILE_H_
#define TOVREL_SERVE_TRAY_LOG_FILE_H_

// What tovrel-serve printed while it ran without a console, kept for the user to open: one
// line per line, each written at once, after what earlier runs wrote (a tovrel-serve that
// hands its list files to the one that runs says so there too). Past its size limit the log is
// moved to its older name (tovrel-serve.1.log), replacing the one there, and begun again, so that a
// server left running for months fills no disk.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace tovrel {

class LogFile {
 public:
  // Writes to the log at `path`, made where it is missing.
  LogFile(std::filesystem::path path, std::uint64_t limit = 1 << 20);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void write(std::string_view line);
  const std::filesystem::path& path() const { return path_; }

 private:
  void open();

  std::filesystem::path path_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
  std::ofstream file_;
};

// The older log beside `log`: tovrel-serve.log gives tovrel-serve.1.log.
std::filesystem::path olderLog(const std::filesystem::path& log);

}  // namespace tovrel

#endif  // TOVREL_SERVE_TRAY_LOG_FILE_H_
