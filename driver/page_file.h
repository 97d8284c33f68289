#ifndef TOVREL_DRIVER_PAGE_FILE_H_
#define TOVREL_DRIVER_PAGE_FILE_H_

#include <cstdio>
#include <memory>

#include "page/page_stream.h"
#include "system/files.h"
#include "system/status.h"

namespace tovrel {

struct BackgroundWriter;

// The file a page goes to. What the page's maker drains is written by a second thread where
// one can be had, so that making the page and copying it into the file system overlap.
struct PageFile {
  std::FILE* file = nullptr;
  FileName name;   // of the page, for the messages
  Status failure;  // of the first write that failed; later writes are dropped
  std::unique_ptr<BackgroundWriter> writer;  // null: written on the maker's thread
  PageFile();
  ~PageFile();  // closes a file still open, after a fault
};

// Directs `page` to `file`, opened for the page `name`; closePageFile closes it.
void openPageFile(PageFile& out, PageStream& page, std::FILE* file, const FileName& name);

// Writes what is left in `page`, waits for all writing to end and closes the file.
Status closePageFile(PageFile& out, PageStream& page);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_PAGE_FILE_H_
