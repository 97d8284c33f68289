#include "system/stop_requests.h"

#include <mutex>

#include "system/windows_text_win32.h"

namespace tovrel {
namespace {

// What the console handler, which runs on a thread of the system's, needs.
class StopState {
 public:
  void set(std::function<void()> stop) {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = std::move(stop);
    if (released_ == nullptr) released_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(released_);
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = nullptr;
    }
    SetEvent(released_);
  }
  std::function<void()> stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
  }
  void waitForRelease() { WaitForSingleObject(released_, 4000); }

 private:
  std::mutex mutex_;
  std::function<void()> stop_;
  HANDLE released_ = nullptr;  // set once, before the handler is installed
};
StopState gStopState;

BOOL WINAPI onConsoleEvent(DWORD event) {
  const std::function<void()> stop = gStopState.stop();
  if (!stop) return FALSE;
  stop();
  // Windows ends the process once the handler returns from these; wait for the clean stop.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    gStopState.waitForRelease();
  }
  return TRUE;
}

}  // namespace

std::shared_ptr<void> watchStopRequests(asio::io_context&, std::function<void()> stop) {
  gStopState.set(std::move(stop));
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  return std::shared_ptr<void>(nullptr, [](void*) { gStopState.release(); });
}

}  // namespace tovrel
