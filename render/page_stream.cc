#include "render/page_stream.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tovrel {

// A thread that writes the buffers handed to it, one at a time, in order. The maker of the
// page fills one buffer while the thread writes the one before.
struct BackgroundWriter {
  std::FILE* file = nullptr;
  std::mutex mutex;
  std::condition_variable changed;
  std::string pending;  // handed over and not yet taken
  bool hasPending = false;
  bool finished = false;  // no more buffers will come
  int error = 0;
  std::thread thread;
};

namespace {

int writeAll(std::FILE* file, std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return 0;
  return errno != 0 ? errno : EIO;
}

void runWriter(BackgroundWriter& writer) {
  std::string writing;
  for (;;) {
    {
      std::unique_lock lock(writer.mutex);
      writer.changed.wait(lock, [&] { return writer.hasPending || writer.finished; });
      if (!writer.hasPending) return;
      writing.swap(writer.pending);
      writer.hasPending = false;
    }
    writer.changed.notify_all();
    const int error = writing.empty() ? 0 : writeAll(writer.file, writing);
    writing.clear();
    if (error != 0) {
      const std::lock_guard lock(writer.mutex);
      if (writer.error == 0) writer.error = error;
    }
  }
}

}  // namespace

void beginPageFile(PageStream& page, std::FILE* file) {
  page.file = file;
  auto writer = std::make_shared<BackgroundWriter>();
  writer->file = file;
  try {
    writer->thread = std::thread(runWriter, std::ref(*writer));
    page.writer = std::move(writer);
  } catch (const std::system_error&) {
    // No thread to be had: the page is written without one.
  }
}

void flushPage(PageStream& page) {
  if (page.file == nullptr) return;
  if (page.error == 0 && !page.buffer.empty()) {
    if (BackgroundWriter* writer = page.writer.get()) {
      std::unique_lock lock(writer->mutex);
      writer->changed.wait(lock, [&] { return !writer->hasPending; });
      page.error = writer->error;
      writer->pending.swap(page.buffer);
      writer->hasPending = true;
      lock.unlock();
      writer->changed.notify_all();
    } else {
      page.error = writeAll(page.file, page.buffer);
    }
  }
  page.buffer.clear();
}

int endPageFile(PageStream& page) {
  flushPage(page);
  if (BackgroundWriter* writer = page.writer.get()) {
    {
      const std::lock_guard lock(writer->mutex);
      writer->finished = true;
    }
    writer->changed.notify_all();
    writer->thread.join();
    if (page.error == 0) page.error = writer->error;
    page.writer.reset();
  }
  errno = 0;
  if (std::fflush(page.file) != 0 && page.error == 0) page.error = errno != 0 ? errno : EIO;
  if (std::fclose(page.file) != 0 && page.error == 0) page.error = errno != 0 ? errno : EIO;
  page.file = nullptr;
  return page.error;
}

}  // namespace tovrel
