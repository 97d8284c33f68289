#ifndef TOVREL_SYSTEM_WINDOWS_TEXT_WIN32_H_
#define TOVREL_SYSTEM_WINDOWS_TEXT_WIN32_H_

// For the Windows side of system/ only: the text of Windows' own calls.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace tovrel {

// UTF-8 text from the UTF-16 text of Windows' own calls, and back.
std::string utf8FromWide(std::wstring_view wide);
std::wstring wideFromUtf8(std::string_view utf8);

// The system's own words for a Windows error code, from FormatMessageW, in the user's
// language, on one line.
std::string windowsReason(DWORD code);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_WINDOWS_TEXT_WIN32_H_
