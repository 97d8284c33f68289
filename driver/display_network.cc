#include "driver/display_network.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "driver/draw_graph.h"
#include "driver/page_file.h"
#include "listfile/model.h"
#include "page/page_stream.h"
#include "system/files.h"
#include "system/process.h"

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
FileName pageFileName(std::string_view pagePath) {
  FileName page = fileNamed(pagePath, FileRole::kPage);
  std::error_code error;
  if (fs::is_symlink(page.native, error)) {
    fs::path target = fs::canonical(page.native, error);
    if (!error) page.native = std::move(target);
  }
  return page;
}

// Only a file is replaced, and only one this process may write: renaming over a folder
// fails by itself, but a pipe or a device (say a page linked to /dev/null) would be replaced
// by a file, and so would a page that the user made read-only.
Status checkReplaceable(const FileName& page) {
  std::error_code ignored;
  const fs::file_status status = fs::status(page.native, ignored);
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
    return fault(Text::kCannotReplacePage, page.shown, Message{Text::kNotARegularFile});
  }
  if (fs::is_regular_file(status)) return checkWritable(page);
  return {};
}

enum class Drawing { kWhileChecking, kCheckedFirst };

// Writes the whole page into a new temporary file beside `page`, named in `temporary`. When
// the graph, drawn while it was checked, has faults, `faultsFound` is set and the file is
// incomplete. On failure no temporary file is left.
Status writePageOnce(const FileName& page, std::string_view listText, std::string_view listPath,
                     const PageSettings& settings, Drawing drawing, fs::path& temporary,
                     bool& faultsFound) {
  faultsFound = false;
  std::FILE* file = nullptr;
  if (Status created = createTemporaryFile(page, temporary, file); !created.ok()) return created;
  Status written;
  try {
    PageStream stream;
    PageFile out;
    openPageFile(out, stream, file, page);
    writePageHead(stream, settings);
    if (drawing == Drawing::kCheckedFirst) {
      drawGraph(listText, listPath, stream);
    } else {
      faultsFound = drawGraphWhileChecking(listText, listPath, stream) == Drawn::kFaultsFound;
    }
    if (!faultsFound) writePageTail(stream, settings);
    written = closePageFile(out, stream);
  } catch (const std::bad_alloc&) {  // the page file is closed by now
    written = fault(Text::kCannotWritePage, page.shown, outOfMemoryReason());
  } catch (const std::exception& exception) {
    written = fault(Text::kCannotWritePage, page.shown, std::string(exception.what()));
  }
  if (!written.ok()) removeTemporaryFile(temporary);
  return written;
}

Status checkNotTheListFile(std::string_view listPath, std::string_view pagePath) {
  if (isSameFile(listPath, pagePath)) {
    return fault(Text::kListFileIsItsOwnPage, listPath, Message{Text::kPageWouldReplaceListFile});
  }
  return {};
}

// Writes the page into a temporary file. Nearly every graph passes its checks, so the page is
// written while they run; a graph with faults is written once more from the start, showing
// them in the error graph.
Status writeTemporaryPage(const FileName& page, std::string_view listText,
                          std::string_view listPath, const PageSettings& settings,
                          fs::path& temporary) {
  bool faultsFound = false;
  Status written = writePageOnce(page, listText, listPath, settings, Drawing::kWhileChecking,
                                 temporary, faultsFound);
  if (!written.ok() || !faultsFound) return written;
  removeTemporaryFile(temporary);
  return writePageOnce(page, listText, listPath, settings, Drawing::kCheckedFirst, temporary,
                       faultsFound);
}

}  // namespace

Status readListText(std::string_view listPath, LargeVector<char>& text) {
  const FileName list = fileNamed(listPath, FileRole::kListFile);
  if (Status read = readWholeFile(list, text); !read.ok()) return read;
  // The model refers to the text by 31-bit offsets; no list file typed or generated for a
  // page of one network comes near.
  if (text.size() > kMaxListTextSize) {
    return fault(Text::kCannotReadListFile, listPath, Message{Text::kLargerThan2GiB});
  }
  return {};
}

Status displayNetwork(std::string_view listPath, std::string_view pagePath,
                      const PageSettings& settings) {
  if (Status own = checkNotTheListFile(listPath, pagePath); !own.ok()) return own;
  LargeVector<char> listBytes;
  if (Status read = readListText(listPath, listBytes); !read.ok()) return read;
  const std::string_view listText(listBytes.data(), listBytes.size());
  const FileName page = pageFileName(pagePath);
  if (Status replaceable = checkReplaceable(page); !replaceable.ok()) return replaceable;
  fs::path temporary;
  if (Status written = writeTemporaryPage(page, listText, listPath, settings, temporary);
      !written.ok()) {
    return written;
  }
  return replaceFile(temporary, page);
}

Status writePage(std::string_view listPath, std::string_view pagePath, std::string_view page) {
  if (Status own = checkNotTheListFile(listPath, pagePath); !own.ok()) return own;
  const FileName file = pageFileName(pagePath);
  if (Status replaceable = checkReplaceable(file); !replaceable.ok()) return replaceable;
  fs::path temporary;
  std::FILE* out = nullptr;
  if (Status created = createTemporaryFile(file, temporary, out); !created.ok()) return created;
  PageStream stream;
  PageFile pageFile;
  openPageFile(pageFile, stream, out, file);
  stream.buffer.assign(page);
  if (Status written = closePageFile(pageFile, stream); !written.ok()) {
    removeTemporaryFile(temporary);
    return written;
  }
  return replaceFile(temporary, file);
}

}  // namespace tovrel
