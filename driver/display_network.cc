#include "driver/display_network.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "driver/draw_graph.h"
#include "driver/file_system.h"
#include "driver/page_file.h"
#include "listfile/model.h"
#include "page/page_stream.h"

namespace fs = std::filesystem;

namespace tovrel {
namespace {

bool isSameFile(std::string_view listPath, std::string_view pagePath) {
  if (listPath == pagePath) return true;
  std::error_code error;  // a page that does not exist yet is not the list file
  return fs::equivalent(pathFromUtf8(listPath), pathFromUtf8(pagePath), error);
}

// The file the page goes to: a page that is a link to a file is replaced where it points,
// as writing to the link would; the link itself stays.
fs::path pageFile(const fs::path& page) {
  std::error_code error;
  if (!fs::is_symlink(page, error)) return page;
  fs::path target = fs::canonical(page, error);
  return error ? page : target;
}

// Creates a temporary file in the page's folder, so that the finished page can be renamed
// over the old one without crossing file systems.
std::FILE* createTemporaryPage(const fs::path& page, fs::path& temporary, int& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Appended piece by piece: GCC 12 warns wrongly about a concatenated temporary here.
    temporary = page;
    temporary += ".";
    temporary += std::to_string(attempt);
    temporary += ".tmp";
    if (std::FILE* file = createNewFile(temporary, error)) return file;
    if (error != EEXIST) return nullptr;
  }
  return nullptr;
}

// What writePage returns, besides 0 and errno values, when the statements it wrote while the
// graph was being checked are void: the page is to be written again, showing the faults.
constexpr int kGraphHasFaults = -1;

// Writes the whole page into `file` and closes it; returns 0, the errno of the failure, or
// kGraphHasFaults when `whileChecking`.
int writePage(std::FILE* file, std::string_view listText, std::string_view listPath,
              const PageSettings& settings, bool whileChecking) {
  PageStream page;
  PageFile out;
  openPageFile(out, page, file);
  bool drawn = true;
  try {
    writePageHead(page, settings);
    if (whileChecking) {
      drawn = drawGraphWhileChecking(listText, listPath, page);
    } else {
      drawGraph(listText, listPath, page);
    }
    if (drawn) writePageTail(page, settings);
  } catch (const std::bad_alloc&) {
    return ENOMEM;  // `out` closes the file
  }
  const int error = closePageFile(out, page);
  return error == 0 && !drawn ? kGraphHasFaults : error;
}

// Writes the whole page into a new temporary file beside `page`, named in `temporary`. A graph
// found faulty while its statements were written is written again, showing its faults. On
// failure no temporary file is left.
std::optional<Failure> writeTemporaryPage(const fs::path& page, fs::path& temporary,
                                          std::string_view listText, std::string_view listPath,
                                          const PageSettings& settings) {
  const auto failure = [](const char* what, int error) {
    return Failure{what, "", std::generic_category().message(error)};
  };
  int error = 0;
  for (const bool whileChecking : {true, false}) {
    std::FILE* file = createTemporaryPage(page, temporary, error);
    if (file == nullptr) return failure("cannot create page", error);
    std::string thrown;
    try {
      error = writePage(file, listText, listPath, settings, whileChecking);
    } catch (const std::exception& exception) {  // the file is closed by now
      thrown = exception.what();
    }
    if (error == 0 && thrown.empty()) return std::nullopt;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (!thrown.empty()) return Failure{"cannot write page", "", thrown};
    if (error != kGraphHasFaults) return failure("cannot write page", error);
  }
  return failure("cannot write page", EIO);  // not reached: the second pass never finds faults
}

}  // namespace

std::optional<Failure> displayNetwork(std::string_view listPath, std::string_view pagePath,
                                      const PageSettings& settings) {
  const auto fail = [](const char* what, std::string_view path, std::string reason) {
    return Failure{what, std::string(path), std::move(reason)};
  };
  if (isSameFile(listPath, pagePath)) {
    return fail("list file is its own page", listPath,
                "its page would replace it; give the list file another extension");
  }
  std::string listText, reason;
  try {
    if (!readWholeFile(pathFromUtf8(listPath), listText, reason)) {
      return fail("cannot read list file", listPath, reason);
    }
  } catch (const std::bad_alloc&) {
    return fail("cannot read list file", listPath, std::generic_category().message(ENOMEM));
  }
  // The model refers to the text by 31-bit offsets; no list file typed or generated for a
  // page of one network comes near.
  if (listText.size() > kMaxListTextSize) {
    return fail("cannot read list file", listPath, "larger than 2 GiB");
  }

  const fs::path page = pageFile(pathFromUtf8(pagePath));
  std::error_code ignored;
  // Only a file is replaced: renaming over a folder fails by itself, but a pipe or a device
  // (say a page linked to /dev/null) would be replaced by a file.
  const fs::file_status status = fs::status(page, ignored);
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
    return fail("cannot replace page", pagePath, "not a regular file");
  }
  // Renaming would replace a page that the user made read-only; writing it would not.
  if (fs::is_regular_file(status)) {
    if (const int error = checkWritable(page); error != 0) {
      return fail("cannot write page", pagePath, std::generic_category().message(error));
    }
  }
  fs::path temporary;
  if (auto failure = writeTemporaryPage(page, temporary, listText, listPath, settings)) {
    failure->path = pagePath;
    return failure;
  }
  std::error_code renameError;
  fs::rename(temporary, page, renameError);
  if (renameError) {
    fs::remove(temporary, ignored);
    return fail("cannot replace page", pagePath, renameError.message());
  }
  return std::nullopt;
}

}  // namespace tovrel
