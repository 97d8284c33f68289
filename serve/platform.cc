#include "serve/platform.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// shellapi.h (CommandLineToArgvW) needs windows.h before it.
#include <shellapi.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <thread>

#include "driver/file_system.h"

namespace tovrel {

#ifdef _WIN32
namespace {

bool isConsole(DWORD which) {
  DWORD mode = 0;
  const HANDLE handle = GetStdHandle(which);
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// What the console handler, which runs on a thread of the system's, needs.
struct StopState {
  std::mutex mutex;
  std::function<void()> stop;
  HANDLE released = nullptr;
};
StopState gStopState;

BOOL WINAPI onConsoleEvent(DWORD event) {
  std::function<void()> stop;
  {
    std::lock_guard<std::mutex> lock(gStopState.mutex);
    stop = gStopState.stop;
  }
  if (!stop) return FALSE;
  stop();
  // Windows ends the process once the handler returns from these; wait for the clean stop.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(gStopState.released, 4000);
  }
  return TRUE;
}

}  // namespace

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; wide != nullptr && i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::filesystem::path programPath() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(name.size() * 2);
  }
  return std::filesystem::path(name);
}

void printLine(std::FILE* stream, std::string_view utf8Line) {
  const DWORD which = stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  if (isConsole(which)) {
    const std::wstring wide = wideFromUtf8(utf8Line) + L"\r\n";
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(which), wide.data(), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
    return;
  }
  std::fprintf(stream, "%.*s\n", static_cast<int>(utf8Line.size()), utf8Line.data());
  std::fflush(stream);
}

bool ownsConsoleWindow() {
  if (!isConsole(STD_INPUT_HANDLE) || !isConsole(STD_OUTPUT_HANDLE)) return false;
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void waitBeforeClosing() {
  printLine(stdout, "Press Enter to close this window.");
  std::string line;
  std::getline(std::cin, line);
}

std::shared_ptr<void> watchStopRequests(asio::io_context&, std::function<void()> stop) {
  {
    std::lock_guard<std::mutex> lock(gStopState.mutex);
    gStopState.stop = std::move(stop);
    if (gStopState.released == nullptr) {
      gStopState.released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ResetEvent(gStopState.released);
  }
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  return std::shared_ptr<void>(nullptr, [](void*) {
    {
      std::lock_guard<std::mutex> lock(gStopState.mutex);
      gStopState.stop = nullptr;
    }
    SetEvent(gStopState.released);
  });
}

void prepareProcess() {}

void setListenOptions(tcp::acceptor& acceptor, boost::system::error_code& error) {
  using ExclusiveAddressUse = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  acceptor.set_option(ExclusiveAddressUse(true), error);
}

#else

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::filesystem::path programPath() {
  std::error_code error;
  return std::filesystem::canonical("/proc/self/exe", error);
}

void printLine(std::FILE* stream, std::string_view utf8Line) {
  std::fprintf(stream, "%.*s\n", static_cast<int>(utf8Line.size()), utf8Line.data());
  std::fflush(stream);
}

bool ownsConsoleWindow() { return false; }

void waitBeforeClosing() {}

std::shared_ptr<void> watchStopRequests(asio::io_context& io, std::function<void()> stop) {
  auto signals = std::make_shared<asio::signal_set>(io, SIGINT, SIGTERM, SIGHUP);
  signals->async_wait([stop = std::move(stop)](const boost::system::error_code& error, int) {
    if (!error) stop();
  });
  return signals;
}

void prepareProcess() {
  signal(SIGPIPE, SIG_IGN);
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

void setListenOptions(tcp::acceptor& acceptor, boost::system::error_code& error) {
  acceptor.set_option(tcp::acceptor::reuse_address(true), error);
}

#endif

}  // namespace tovrel
