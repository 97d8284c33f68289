/*
 * Supplies the files, expected pages and checks around a program run, while the run itself is left
 * to the caller. A fault test calls prepare() to fill its folder, takes a snapshot(), runs the
 * program, then passes the result to expectFileFault() and a second snapshot to expectUnchanged().
 * The program table and the source folder are function-local statics, so the environment variables
 * behind them are read once, at first use, and later changes have no effect.
 */
#include "tests/programs/program_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <set>

namespace tovrel::program_test {

namespace {

std::string fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and one set to nothing both come back empty, so callers fall back to the
  // build's paths in either case.
  return value != nullptr ? value : "";
}

Program program(const char* name, const char* builtIn, const char* familyGolden,
                const char* emptyGolden) {
  const std::string copies = fromEnvironment("TOVREL_TEST_PROGRAM_DIR");
  // Only the build's path goes through builtPath(). With the variable set to /tmp/x, tovrel1 is
  // taken from /tmp/x/tovrel1.
  return {name, copies.empty() ? builtPath(builtIn) : fromUtf8(copies) / name, familyGolden,
          emptyGolden};
}

// The argument with a leading "<dir>" replaced by the folder.
std::string inFolder(const std::string& argument, const fs::path& dir) {
  constexpr std::string_view kDir = "<dir>";
  return argument.starts_with(kDir) ? utf8(dir) + argument.substr(kDir.size()) : argument;
}

}  // namespace

fs::path fromUtf8(std::string_view utf8) {
  // The char8_t string makes the path read its bytes as UTF-8; a plain char string would be taken
  // in the system's narrow encoding on Windows.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path builtPath(std::string_view path) {
#ifdef _WIN32
  // A cross-build names its own files by their Unix paths, which Wine shows on drive Z:.
  if (path.starts_with('/')) return fromUtf8("Z:" + std::string(path));
#endif
  return fromUtf8(path);
}

const std::vector<Program>& programs() {
  static const std::vector<Program> programs = {
      program("tovrel1", TOVREL1_PATH, "family1.htm", "empty1.htm"),
      program("tovrel2", TOVREL2_PATH, "family2.htm", "empty2.htm"),
  };
  return programs;
}

// Relies on the order of the table in programs(): index 1 must stay tovrel2.
const Program& secondEdition() { return programs()[1]; }

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

const fs::path& sourceDir() {
  static const fs::path dir = [] {
    const std::string copy = fromEnvironment("TOVREL_TEST_SOURCE_DIR");
    return copy.empty() ? builtPath(TOVREL_SOURCE_DIR) : fromUtf8(copy);
  }();
  return dir;
}

std::string golden(const char* name) { return readFile(sourceDir() / "tests/golden" / name); }

std::string familyList() { return readFile(sourceDir() / "examples/family.lst"); }

std::string largeList() {
  std::string list = "#CLASS\nPerson\n#NODE\n";
  for (int i = 0; i < 200000; ++i) {
    list += 'p';
    list += std::to_string(i);
    list += " Person Hong_Gildong\n";
  }
  return list;
}

Snapshot snapshot(const fs::path& dir) {
  Snapshot entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = utf8(entry.path().lexically_relative(dir));
    // Links must be tested first, because is_directory() and is_fifo() follow them: a link to a
    // pipe would be noted as a pipe, and a dangling one would reach readFile().
    if (entry.is_symlink()) {
      entries[name] = "-> " + utf8(fs::read_symlink(entry.path()));
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else if (entry.is_fifo()) {
      entries[name] = "<pipe>";  // reading it would wait for a writer
    } else {
      entries[name] = readFile(entry.path());
    }
  }
  return entries;
}

Snapshot filesOf(const Snapshot& entries) {
  Snapshot files;
  for (const auto& [name, content] : entries) {
    if (content != "<folder>") files[name] = content;
  }
  return files;
}

namespace {

std::string shown(const Snapshot& entries, const std::string& name) {
  const auto entry = entries.find(name);
  if (entry == entries.end()) return "nothing";
  // Caps what a failure prints: 200 bytes are shown in full, 201 only as a count.
  if (entry->second.size() > 200) return std::to_string(entry->second.size()) + " bytes";
  return testing::PrintToString(entry->second);
}

}  // namespace

void expectUnchanged(const Snapshot& before, const Snapshot& after) {
  // The union of both sides' names lets one loop find added, removed and changed entries,
  // reporting each once and in sorted order.
  std::set<std::string> names;
  for (const auto& [name, content] : before) names.insert(name);
  for (const auto& [name, content] : after) names.insert(name);
  for (const std::string& name : names) {
    const auto was = before.find(name), is = after.find(name);
    if (was != before.end() && is != after.end() && was->second == is->second) continue;
    ADD_FAILURE() << "'" << name << "' was " << shown(before, name) << ", is "
                  << shown(after, name);
  }
}

void expectQuietSuccess(const RunResult& result) {
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

void expectOneLineFault(const RunResult& result, const std::string& start,
                        std::string_view lineEnd) {
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with(start)) << result.err;
  EXPECT_GT(result.err.size(), start.size() + lineEnd.size()) << "no reason given";
  // The first line break must be where lineEnd begins. With "\r\n" and 50 bytes of output that is
  // offset 48; an earlier break means a second line.
  EXPECT_EQ(result.err.find_first_of("\r\n"), result.err.size() - lineEnd.size())
      << "not one line: " << result.err;
  EXPECT_TRUE(result.err.ends_with(lineEnd)) << result.err;
}

void makeEntries(const fs::path& dir, const std::vector<Entry>& entries) {
  // Entries are made in the order listed, so a folder must come before what lies in it, as "pages"
  // before "pages/family.htm".
  for (const Entry& entry : entries) {
    const fs::path path = dir / fromUtf8(entry.path);
    switch (entry.make) {
      case kFamilyList:
        writeFile(path, familyList());
        break;
      case kLargeList:
        writeFile(path, largeList());
        break;
      case kEarlierPage:
        writeFile(path, kOldPage);
        break;
      case kFolder:
        fs::create_directory(path);
        break;
      case kLink:
        // The target is stored as written, not joined to dir, so a relative one resolves from the
        // link's own folder and may point at nothing.
        fs::create_symlink(fromUtf8(entry.target), path);
        break;
      case kPipe:
#ifdef _WIN32
        ADD_FAILURE() << "no named pipes here: " << entry.path;
#else
        EXPECT_EQ(mkfifo(path.c_str(), 0644), 0) << entry.path;
#endif
        break;
    }
  }
}

void PrintTo(const FileFault& fault, std::ostream* out) { *out << fault.name; }

PreparedFault prepare(const FileFault& fault, const fs::path& dir) {
  makeEntries(dir, fault.entries);
  // With dir /tmp/t, "<dir>/family.lst" becomes "/tmp/t/family.lst"; an empty shown falls back to
  // the argument.
  return {inFolder(fault.argument, dir),
          inFolder(fault.shown.empty() ? fault.argument : fault.shown, dir)};
}

void expectFileFault(const RunResult& result, const Program& program, const FileFault& fault,
                     const PreparedFault& prepared, std::string_view lineEnd) {
  expectOneLineFault(
      result,
      std::string(program.name) + ": " + fault.what + ": '" + prepared.shown + "': ", lineEnd);
}

std::string faultTestName(const testing::TestParamInfo<FaultAndProgram>& info) {
  // Gives names such as ListMissing_tovrel1. GoogleTest accepts only letters, digits and
  // underscores here, and names must be unique, which binds each fault's name too.
  return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
}

}  // namespace tovrel::program_test
