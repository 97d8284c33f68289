/*
 * Runs a child with CreateProcessW and reads its output from an anonymous pipe. The child inherits
 * just the handles it needs, and this process gives up its copy of the writing end, so that
 * ReadFile comes to an end once no other process holds that end. The process handle kept in Child
 * serves waiting, the exit code and killing, and stays valid after the program has ended.
 */
#include "system/child_process.h"

#include "system/child_process_internal.h"
#include "system/command_line.h"
#include "system/files.h"
#include "system/windows_text_win32.h"

namespace tovrel {

struct Child {
  HANDLE process = nullptr;
  DWORD id = 0;
  HANDLE output = nullptr;
  std::string buffered;
};

void ChildCloser::operator()(Child* child) const {
  if (child->output != nullptr) CloseHandle(child->output);
  if (child->process != nullptr) CloseHandle(child->process);
  delete child;
}

Status startChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  ChildProcess& child) {
  const std::string shown = utf8FromPath(program);
  // TRUE makes the handles created with this inheritable, which the handle list below requires of
  // its entries.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
    return fault("cannot start", shown, windowsReason(GetLastError()));
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
  // Only these handles go to the child, whatever else this process holds.
  HANDLE handles[] = {writeEnd, nothing};
  SIZE_T size = 0;
  // This first call fails by design and only reports the size of memory the list needs; the second
  // one sets it up.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::string attributeMemory(size, '\0');
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeMemory.data());
  InitializeProcThreadAttributeList(attributes, 1, 0, &size);
  // The list keeps a pointer to handles, which must live until DeleteProcThreadAttributeList. If
  // NUL could not be opened, only the first entry, the pipe, is passed.
  UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                            nothing == INVALID_HANDLE_VALUE ? sizeof(HANDLE) : sizeof handles,
                            nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nothing;
  startup.StartupInfo.hStdOutput = writeEnd;
  startup.StartupInfo.hStdError = writeEnd;
  startup.lpAttributeList = attributes;
  std::vector<std::string> words{shown};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // A string of its own, because CreateProcessW may write into the command line it is given.
  std::wstring line = wideFromUtf8(windowsCommandLine(words));
  PROCESS_INFORMATION started{};
  const BOOL made =
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                     nullptr, nullptr, &startup.StartupInfo, &started);
  // Taken before the clean-up calls, which may set another error.
  const DWORD error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  CloseHandle(writeEnd);
  if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
  if (!made) {
    CloseHandle(readEnd);
    return fault("cannot start", shown, windowsReason(error));
  }
  CloseHandle(started.hThread);
  child.reset(new Child{started.hProcess, started.dwProcessId, readEnd, {}});
  return {};
}

int childId(const Child& child) { return static_cast<int>(child.id); }

std::string& childBuffer(Child& child) { return child.buffered; }

size_t readChildOutput(Child& child, char* buffer, size_t size) {
  DWORD got = 0;
  // Once the writing ends are closed ReadFile fails with a broken pipe, which is the normal end of
  // output; other failures end it too.
  if (!ReadFile(child.output, buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
  return got;
}

std::optional<int> waitForChild(Child& child, std::chrono::milliseconds timeout) {
  if (WaitForSingleObject(child.process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD status = 0;
  if (!GetExitCodeProcess(child.process, &status)) return -1;
  return static_cast<int>(status);
}

void killChild(Child& child) { TerminateProcess(child.process, 1); }

}  // namespace tovrel
