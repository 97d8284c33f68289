#include "system/stop_requests.h"

#include <mutex>
#include <string>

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

// The event that requestStop sets. Local\ names are of this logon session, and the event's
// access is the creating user's alone.
std::wstring stopEventName(DWORD id) { return L"Local\\tovrel-serve-stop-" + std::to_wstring(id); }

void CALLBACK onStopEvent(void*, BOOLEAN) {
  if (const std::function<void()> stop = gStopState.stop()) stop();
}

// Waits for requestStop until released.
struct StopEvent {
  HANDLE event = nullptr;
  HANDLE wait = nullptr;
  ~StopEvent() {
    if (wait != nullptr) UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
    if (event != nullptr) CloseHandle(event);
  }
};

std::shared_ptr<StopEvent> watchStopEvent() {
  auto watch = std::make_shared<StopEvent>();
  watch->event = CreateEventW(nullptr, FALSE, FALSE, stopEventName(GetCurrentProcessId()).c_str());
  // One made before by another program would be that program's to set.
  if (watch->event != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(watch->event);
    watch->event = nullptr;
  }
  if (watch->event != nullptr) {
    RegisterWaitForSingleObject(&watch->wait, watch->event, onStopEvent, nullptr, INFINITE,
                                WT_EXECUTEONLYONCE);
  }
  return watch;
}

}  // namespace

std::shared_ptr<void> watchStopRequests(asio::io_context&, std::function<void()> stop) {
  gStopState.set(std::move(stop));
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  std::shared_ptr<StopEvent> event = watchStopEvent();
  return std::shared_ptr<void>(nullptr, [event](void*) mutable {
    event.reset();
    gStopState.release();
  });
}

bool requestStop(int id) {
  const HANDLE event =
      OpenEventW(EVENT_MODIFY_STATE, FALSE, stopEventName(static_cast<DWORD>(id)).c_str());
  if (event == nullptr) return false;
  const bool set = SetEvent(event);
  CloseHandle(event);
  return set;
}

}  // namespace tovrel
