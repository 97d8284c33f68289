#ifndef TOVREL_RENDER_PAGE_STREAM_H_
#define TOVREL_RENDER_PAGE_STREAM_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace tovrel {

struct BackgroundWriter;

// The page being written. Writers append to `buffer`; once it holds a few megabytes it is
// handed over to be written to `file`, so a page of millions of statements costs few system
// calls. With no file the whole page stays in `buffer` (tests read it from there).
struct PageStream {
  std::string buffer;
  std::FILE* file = nullptr;
  int error = 0;  // errno of the first failed write; later writes are dropped
  std::shared_ptr<BackgroundWriter> writer;  // set between beginPageFile and endPageFile
};

// Directs the page to `file`. The writing to the file goes on in a thread of its own where
// the system allows one, while the page's next part is made.
void beginPageFile(PageStream& page, std::FILE* file);

// Writes what is left, waits for all writing to end and closes the file; returns 0 or the
// errno of the first failure.
int endPageFile(PageStream& page);

// Hands the buffered text over to be written to the file, if there is one.
void flushPage(PageStream& page);

// Flushes once the buffer has grown large; called between statements.
inline void flushIfFull(PageStream& page) {
  constexpr size_t kFlushThreshold = size_t{1} << 20;
  if (page.file != nullptr && page.buffer.size() >= kFlushThreshold) flushPage(page);
}

}  // namespace tovrel

#endif  // TOVREL_RENDER_PAGE_STREAM_H_
