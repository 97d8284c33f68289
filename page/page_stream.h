#ifndef TOVREL_PAGE_PAGE_STREAM_H_
#define TOVREL_PAGE_PAGE_STREAM_H_

#include <functional>
#include <string>

namespace tovrel {

// The page being written. Writers append to `buffer`; once it holds a megabyte or so it is
// handed to `drain`, which takes the text and leaves the buffer empty, so a page of
// millions of statements is never held whole. With no drain the whole page stays in
// `buffer` (tests read it from there).
struct PageStream {
  std::string buffer;
  std::function<void(std::string& text)> drain;
};

// Hands the buffer to the drain once it has grown large; called between statements.
inline void drainIfFull(PageStream& page) {
  constexpr size_t kDrainThreshold = size_t{1} << 20;
  if (page.buffer.size() >= kDrainThreshold && page.drain) page.drain(page.buffer);
}

}  // namespace tovrel

#endif  // TOVREL_PAGE_PAGE_STREAM_H_
