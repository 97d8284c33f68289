/*
 * Appends printable lines to a log and flushes each one, counting the bytes so that a full log is
 * moved aside before the next line. The count starts from the size of the file found, so the limit
 * holds across runs.
 */
#include "serve/tray/log_file.h"

#include <system_error>

#include "system/printable.h"

namespace tovrel {

namespace fs = std::filesystem;

fs::path olderLog(const fs::path& log) {
  fs::path older = log;
  older.replace_extension(fs::path(".1").native() + log.extension().native());
  return older;
}

LogFile::LogFile(fs::path path, std::uint64_t limit) : path_(std::move(path)), limit_(limit) {
  std::error_code ignored;
  fs::create_directories(path_.parent_path(), ignored);
  open();
}

void LogFile::open() {
  file_.open(path_, std::ios::binary | std::ios::app);
  std::error_code unknown;
  written_ = fs::file_size(path_, unknown);
  // On an error file_size gives the largest value, which would make the log look full.
  if (unknown) written_ = 0;
}

void LogFile::write(std::string_view line) {
  // Checked before writing, so a line is never split: with a limit of 40, a line of 46 bytes goes
  // in whole and the next one starts a new log.
  if (file_.is_open() && written_ >= limit_) {
    file_.close();
    std::error_code ignored;
    fs::rename(path_, olderLog(path_), ignored);
    open();
  }
  if (!file_.is_open()) return;
  // Windows' line ends, for Notepad.
  const std::string text = printable(line) + "\r\n";
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  file_.flush();
  written_ += text.size();
}

}  // namespace tovrel
