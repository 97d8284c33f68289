#include "render/page_stream.h"

#include <cerrno>

namespace tovrel {

void flushPage(PageStream& page) {
  if (page.file == nullptr) return;
  if (page.error == 0 && !page.buffer.empty()) {
    errno = 0;
    if (std::fwrite(page.buffer.data(), 1, page.buffer.size(), page.file) != page.buffer.size()) {
      page.error = errno != 0 ? errno : EIO;
    }
  }
  page.buffer.clear();
}

}  // namespace tovrel
