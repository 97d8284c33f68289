#include "serve/tray/log_file.h"

#include <gtest/gtest.h>

#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

TEST(LogFileTest, LinesAreWrittenAtOnceAndTheLogMovesAsideWhenFull) {
  TempFolder folder;
  const std::filesystem::path path = folder / "logs" / "tovrel-serve.log";
  writeIn(folder, "old.txt", "");
  {
    LogFile log(path, 40);
    log.write("tovrel-serve: serving http://localhost:8213/");
    EXPECT_EQ(readFile(path), "tovrel-serve: serving http://localhost:8213/\r\n");
    log.write("name \x1b[2J\xff");  // printed as it would be to a console
    EXPECT_EQ(readFile(path), "name ?[2J?\r\n");
    EXPECT_EQ(readFile(olderLog(path)), "tovrel-serve: serving http://localhost:8213/\r\n");
  }
  EXPECT_EQ(olderLog(path), folder / "logs" / "tovrel-serve.1.log");
  // A new start writes after the last.
  LogFile again(path, 40);
  again.write("2");
  EXPECT_EQ(readFile(path), "name ?[2J?\r\n2\r\n");
}

}  // namespace
}  // namespace tovrel
