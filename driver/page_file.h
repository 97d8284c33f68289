#ifndef TOVREL_DRIVER_PAGE_FILE_H_
#define TOVREL_DRIVER_PAGE_FILE_H_

#include <cstdio>
#include <memory>

#include "page/page_stream.h"

namespace tovrel {

struct BackgroundWriter;

// The file a page goes to. What the page's maker drains is written by a thread of its own
// where one can be had, so that making the page and copying it into the file system overlap.
struct PageFile {
  std::FILE* file = nullptr;
  int error = 0;  // errno of the first failed write; later writes are dropped
  std::unique_ptr<BackgroundWriter> writer;  // null: written on the maker's thread
  PageFile();
  ~PageFile();
};

// Directs `page` to `file`, which `closePageFile` closes.
void openPageFile(PageFile& out, PageStream& page, std::FILE* file);

// Writes what is left in `page`, waits for all writing to end and closes the file; returns 0
// or the errno of the first failure.
int closePageFile(PageFile& out, PageStream& page);

}  // namespace tovrel

#endif  // TOVREL_DRIVER_PAGE_FILE_H_
