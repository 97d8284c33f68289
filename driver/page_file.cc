#include "driver/page_file.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "page/second_thread.h"

namespace tovrel {

// A thread that writes the texts handed to it, one at a time, in order, while the maker of
// the page fills its next buffer.
struct BackgroundWriter {
  std::mutex mutex;
  std::condition_variable changed;
  std::string pending;  // handed over and not yet taken
  bool hasPending = false;
  bool finished = false;  // no more texts will come
  Status failure;         // the writer's first; read by the maker under the lock
  SecondThread thread;
};

namespace {

void finishWriter(BackgroundWriter& writer) {
  {
    const std::lock_guard lock(writer.mutex);
    writer.finished = true;
  }
  writer.changed.notify_all();
  joinSecondThread(writer.thread);
}

void runWriter(BackgroundWriter& writer, std::FILE* file, const FileName& name) {
  std::string writing;
  uint64_t written = 0;
  Status failure;
  for (;;) {
    {
      std::unique_lock lock(writer.mutex);
      if (!failure.ok() && writer.failure.ok()) writer.failure = failure;
      writer.changed.wait(lock, [&] { return writer.hasPending || writer.finished; });
      if (!writer.hasPending) return;
      writing.swap(writer.pending);
      writer.hasPending = false;
    }
    writer.changed.notify_all();
    if (failure.ok()) failure = writeBytes(file, writing, name);
    if (failure.ok()) {
      startWriteBack(file, written, written + writing.size());
      written += writing.size();
    }
    writing.clear();
  }
}

// Hands `text` to the writer, waiting while it still holds the text before; `text` gets the
// writer's spent buffer. Returns the writer's first failure so far.
Status handOver(BackgroundWriter& writer, std::string& text) {
  std::unique_lock lock(writer.mutex);
  writer.changed.wait(lock, [&] { return !writer.hasPending; });
  writer.pending.swap(text);
  writer.hasPending = true;
  Status failure = writer.failure;
  lock.unlock();
  writer.changed.notify_all();
  return failure;
}

void drainTo(PageFile& out, std::string& text) {
  if (out.failure.ok() && !text.empty()) {
    if (out.writer != nullptr) {
      out.failure = handOver(*out.writer, text);
    } else {
      out.failure = writeBytes(out.file, text, out.name);
    }
  }
  text.clear();
}

}  // namespace

PageFile::PageFile() = default;

// Only when making the page ended by an exception is the writer still running here.
PageFile::~PageFile() {
  if (writer != nullptr) {
    try {
      finishWriter(*writer);
    } catch (...) {
      // The exception that brought us here is the one to report.
    }
  }
  if (file != nullptr) std::fclose(file);
}

void openPageFile(PageFile& out, PageStream& page, std::FILE* file, const FileName& name) {
  out.file = file;
  out.name = name;
  auto writer = std::make_unique<BackgroundWriter>();
  BackgroundWriter& started = *writer;
  if (startOnSecondThread(started.thread,
                          [&started, &out] { runWriter(started, out.file, out.name); })) {
    out.writer = std::move(writer);
  }
  page.drain = [&out](std::string& text) { drainTo(out, text); };
}

Status closePageFile(PageFile& out, PageStream& page) {
  drainTo(out, page.buffer);
  page.drain = nullptr;
  if (BackgroundWriter* writer = out.writer.get()) {
    finishWriter(*writer);
    if (out.failure.ok()) out.failure = writer->failure;
    out.writer.reset();
  }
  Status closed = closeFile(out.file, out.name);
  out.file = nullptr;
  return out.failure.ok() ? closed : out.failure;
}

}  // namespace tovrel
