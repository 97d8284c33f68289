#include "driver/page_file.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "driver/file_system.h"

namespace tovrel {

// A thread that writes the texts handed to it, one at a time, in order, while the maker of
// the page fills its next buffer.
struct BackgroundWriter {
  std::mutex mutex;
  std::condition_variable changed;
  std::string pending;  // handed over and not yet taken
  bool hasPending = false;
  bool finished = false;  // no more texts will come
  int error = 0;
  std::thread thread;
};

namespace {

void finishWriter(BackgroundWriter& writer) {
  {
    const std::lock_guard lock(writer.mutex);
    writer.finished = true;
  }
  writer.changed.notify_all();
  writer.thread.join();
}

int writeAll(std::FILE* file, std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) return 0;
  return errno != 0 ? errno : EIO;
}

void runWriter(BackgroundWriter& writer, std::FILE* file) {
  std::string writing;
  uint64_t written = 0;
  int error = 0;
  for (;;) {
    {
      std::unique_lock lock(writer.mutex);
      if (error != 0 && writer.error == 0) writer.error = error;
      writer.changed.wait(lock, [&] { return writer.hasPending || writer.finished; });
      if (!writer.hasPending) return;
      writing.swap(writer.pending);
      writer.hasPending = false;
    }
    writer.changed.notify_all();
    if (error == 0) error = writeAll(file, writing);
    if (error == 0) {
      startWriteBack(file, written, written + writing.size());
      written += writing.size();
    }
    writing.clear();
  }
}

// Hands `text` to the writer, waiting while it still holds the text before; `text` gets the
// writer's spent buffer. Returns the writer's first error so far.
int handOver(BackgroundWriter& writer, std::string& text) {
  std::unique_lock lock(writer.mutex);
  writer.changed.wait(lock, [&] { return !writer.hasPending; });
  writer.pending.swap(text);
  writer.hasPending = true;
  const int error = writer.error;
  lock.unlock();
  writer.changed.notify_all();
  return error;
}

void drainTo(PageFile& out, std::string& text) {
  if (out.error == 0 && !text.empty()) {
    if (out.writer != nullptr) {
      out.error = handOver(*out.writer, text);
    } else {
      out.error = writeAll(out.file, text);
    }
  }
  text.clear();
}

}  // namespace

PageFile::PageFile() = default;

// Only when making the page ended by an exception is the writer still running here.
PageFile::~PageFile() {
  if (writer != nullptr) finishWriter(*writer);
  if (file != nullptr) std::fclose(file);
}

void openPageFile(PageFile& out, PageStream& page, std::FILE* file) {
  out.file = file;
  std::setvbuf(file, nullptr, _IONBF, 0);  // the page comes in large pieces already
  auto writer = std::make_unique<BackgroundWriter>();
  try {
    writer->thread = std::thread(runWriter, std::ref(*writer), file);
    out.writer = std::move(writer);
  } catch (const std::system_error&) {
    // No thread to be had: the page is written without one.
  }
  page.drain = [&out](std::string& text) { drainTo(out, text); };
}

int closePageFile(PageFile& out, PageStream& page) {
  drainTo(out, page.buffer);
  page.drain = nullptr;
  if (BackgroundWriter* writer = out.writer.get()) {
    finishWriter(*writer);
    if (out.error == 0) out.error = writer->error;
    out.writer.reset();
  }
  errno = 0;
  if (std::fclose(out.file) != 0 && out.error == 0) out.error = errno != 0 ? errno : EIO;
  out.file = nullptr;
  return out.error;
}

}  // namespace tovrel
