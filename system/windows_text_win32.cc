/*
 * Converts text between UTF-16 and UTF-8 and puts Windows error codes into words. windowsReason
 * asks the system first and falls back to the program's own messages when it gets no text.
 */
#include "system/windows_text_win32.h"

#include "system/language.h"

#ifndef ERROR_DIRECTORY_NOT_SUPPORTED  // not in every MinGW's headers
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

namespace tovrel {

std::string utf8FromWide(std::wstring_view wide) {
  const int length = static_cast<int>(wide.size());
  // The first call only measures. The length is passed, so no terminating null is counted, and
  // empty text gives 0 and so an empty string.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
  }
  return text;
}

std::wstring wideFromUtf8(std::string_view utf8) {
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string windowsReason(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // On failure the text is null and the length 0, which leaves `wide` empty for the fallback
  // below.
  std::wstring wide(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
    wide.pop_back();
  }
  if (wide.empty()) {
    // Not every system has words for every code: Wine has none for a folder's.
    return code == ERROR_DIRECTORY_NOT_SUPPORTED
               ? say(Message{Text::kItIsAFolder, {}})
               : say(Message{Text::kWindowsError, {std::to_string(code)}});
  }
  std::string reason = utf8FromWide(wide);
  // Line ends at the end are gone by now; those inside become spaces, "\r\n" two of them, to keep
  // the reason on one line.
  for (char& c : reason) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return reason;
}

}  // namespace tovrel
