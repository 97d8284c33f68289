/*
 * Gives a test a scratch folder that lasts as long as its TempFolder: the constructor claims a
 * name made of the running test's and a random number, writeIn puts files there, and the
 * destructor deletes the tree.
 */
#include "tests/support/temp_folder.h"

#include <random>
#include <string>
#include <system_error>

#include "gtest/gtest.h"
#include "tests/support/file_contents.h"

namespace tovrel {
namespace {

// "Suite.Test" of the running test, with the "/" of parameterized names replaced; "tovrel"
// outside a test (a suite's own set-up).
std::string testName() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) {
    const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
    return suite != nullptr ? suite->name() : "tovrel";
  }
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    // A "/" left in would ask for a folder within a missing one, which create_directory does not
    // make.
    if (c == '/') c = '_';
  }
  return name;
}

}  // namespace

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(static_cast<std::uint64_t>(seed()) << 32 ^ seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
    const std::filesystem::path candidate =
        base / ("tovrel-" + testName() + "-" + std::to_string(random() % 1000000000000u));
    std::error_code error;
    // False without an error when the folder already exists, so a taken name leads to another
    // draw.
    if (std::filesystem::create_directory(candidate, error)) path = candidate;
  }
  if (path.empty()) ADD_FAILURE() << "no new folder could be made in " << base;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // With an error code, a failed removal does not throw out of the destructor.
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string writeIn(const TempFolder& folder, const std::filesystem::path& name,
                    std::string_view content) {
  writeFile(folder / name, content);
  return (folder / name).string();
}

}  // namespace tovrel
