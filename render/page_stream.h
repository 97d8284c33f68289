#ifndef TOVREL_RENDER_PAGE_STREAM_H_
#define TOVREL_RENDER_PAGE_STREAM_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace tovrel {

// The page being written. Writers append to `buffer`; once it holds a few megabytes it is
// handed to `file` in one write, so a page of millions of statements costs few system calls.
// With no file the whole page stays in `buffer` (tests read it from there).
struct PageStream {
  std::string buffer;
  std::FILE* file = nullptr;
  int error = 0;  // errno of the first failed write; later writes are dropped
};

// Writes the buffered text to the file, if there is one.
void flushPage(PageStream& page);

// Flushes once the buffer has grown large; called between statements.
inline void flushIfFull(PageStream& page) {
  constexpr size_t kFlushThreshold = size_t{4} << 20;
  if (page.file != nullptr && page.buffer.size() >= kFlushThreshold) flushPage(page);
}

}  // namespace tovrel

#endif  // TOVREL_RENDER_PAGE_STREAM_H_
