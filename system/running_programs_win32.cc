/*
 * Finds processes by walking a system snapshot and comparing each one's user and image path with
 * this user and the wanted program. Waiting and ending work through a handle opened from the
 * process id.
 */
#include "system/running_programs.h"

#include "system/windows_text_win32.h"
// tlhelp32.h needs windows.h before it.
#include <tlhelp32.h>

#include <memory>
#include <string>

namespace tovrel {
namespace {

// Covers both failure values: OpenProcess gives null, CreateToolhelp32Snapshot gives
// INVALID_HANDLE_VALUE.
struct HandleCloser {
  void operator()(void* handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The user a process runs as, as the bytes of its SID.
std::string userOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const Handle closeToken(token);
  DWORD size = 0;
  // The first call has no buffer and only learns the size needed.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  // The SID lies inside `buffer`, so its bytes are copied out before the buffer goes.
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!IsValidSid(sid)) return {};
  return std::string(static_cast<const char*>(sid), GetLengthSid(sid));
}

std::wstring imageOf(HANDLE process) {
  std::wstring name(32768, L'\0');
  DWORD size = static_cast<DWORD>(name.size());
  // `size` goes in as the capacity and comes back as the length without the terminator.
  if (!QueryFullProcessImageNameW(process, 0, name.data(), &size)) return {};
  name.resize(size);
  return name;
}

bool sameName(const std::wstring& a, const std::wstring& b) {
  // TRUE ignores case, as Windows file names usually do.
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<int> processesRunning(const std::filesystem::path& program) {
  std::vector<int> found;
  const std::string me = userOf(GetCurrentProcess());
  const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  // With `me` empty, each process whose user cannot be read would compare equal to it.
  if (me.empty() || snapshot.get() == INVALID_HANDLE_VALUE ||
      !Process32FirstW(snapshot.get(), &entry)) {
    return found;
  }
  const std::wstring wanted = program.wstring();
  do {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    const Handle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (process && userOf(process.get()) == me && sameName(imageOf(process.get()), wanted)) {
      found.push_back(static_cast<int>(entry.th32ProcessID));
    }
  } while (Process32NextW(snapshot.get(), &entry));
  return found;
}

bool waitForProcessEnd(int id, std::chrono::milliseconds timeout) {
  const Handle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
  if (!process) return true;
  // The open handle keeps standing for this process even if its id is given to another after it
  // ends.
  return WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

void endProcess(int id) {
  const Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id)));
  if (process) TerminateProcess(process.get(), 1);
}

}  // namespace tovrel
