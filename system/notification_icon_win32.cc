/*
 * Runs one notification icon on the calling thread through a hidden window, whose procedure
 * handles mouse events, timer ticks, the end of the session and requests from other threads.
 * runNotificationIcon creates the window, adds the icon and pumps messages until the window is
 * destroyed. The other public functions store their text or flag in gShared under its mutex and
 * post a message, so the shell calls happen on the icon's thread. A tip or quit request given
 * before the window exists is kept and picked up later.
 */
#include "system/notification_icon.h"

#include <mutex>

#include "system/printable.h"
#include "system/windows_text_win32.h"
// shellapi.h needs windows.h before it.
#include <shellapi.h>

namespace tovrel {
namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kTipChanged = WM_APP + 2;
constexpr UINT kBalloon = WM_APP + 3;
constexpr UINT kQuit = WM_APP + 4;
constexpr UINT_PTR kRetryTimer = 1;

// The one icon of the process: what other threads hand to the icon's thread.
struct Shared {
  std::mutex mutex;
  HWND window = nullptr;
  bool quit = false;  // asked before the window was there
  std::wstring tip;
  std::wstring balloonTitle, balloonText;
};
Shared gShared;

// Borrowed from the caller of runNotificationIcon, so the object must live until that call
// returns. Like gShown, it is touched only on the icon's thread and needs no lock.
const NotificationIcon* gIcon = nullptr;
bool gShown = false;
UINT gTaskbarCreated = 0;

// Copies `text` into a fixed field of NOTIFYICONDATAW, cut to fit.
template <size_t N>
void fill(WCHAR (&field)[N], const std::wstring& text) {
  // One place is left for the terminator: a field of 128 holds at most 127 UTF-16 units.
  const size_t length = std::min(text.size(), N - 1);
  text.copy(field, length);
  field[length] = L'\0';
}

NOTIFYICONDATAW iconData(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  // The window and this number together name the icon, so adding, changing and deleting must use
  // the same pair.
  data.uID = 1;
  return data;
}

// Adds the icon; false while there is no notification area to add it to.
bool addIcon(HWND window) {
  NOTIFYICONDATAW data = iconData(window);
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = kIconMessage;
  data.hIcon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(gIcon->iconResource), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  {
    std::lock_guard<std::mutex> lock(gShared.mutex);
    fill(data.szTip, gShared.tip);
  }
  gShown = Shell_NotifyIconW(NIM_ADD, &data);
  return gShown;
}

void showBalloon(HWND window) {
  NOTIFYICONDATAW data = iconData(window);
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_WARNING;
  {
    std::lock_guard<std::mutex> lock(gShared.mutex);
    fill(data.szInfoTitle, gShared.balloonTitle);
    fill(data.szInfo, gShared.balloonText);
  }
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

// A menu's text as Windows shows it: "&" would underline the next letter.
std::wstring menuText(const std::string& text) {
  std::wstring wide;
  for (const wchar_t c : wideFromUtf8(printable(text))) {
    // Two ampersands show as one: "R&D" becomes "R&&D" and reads R&D.
    if (c == L'&') wide += L'&';
    wide += c;
  }
  return wide;
}

HMENU makeMenu(const std::vector<NotificationMenuItem>& items) {
  const HMENU menu = CreatePopupMenu();
  for (const NotificationMenuItem& item : items) {
    if (item.text.empty()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (!item.submenu.empty()) {
      // The submenu now belongs to `menu`, so destroying the outermost menu destroys the nested
      // ones too.
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(makeMenu(item.submenu)),
                  menuText(item.text).c_str());
    } else {
      AppendMenuW(menu, MF_STRING | (item.enabled ? 0 : MF_GRAYED),
                  static_cast<UINT_PTR>(item.command), menuText(item.text).c_str());
      if (item.isDefault) SetMenuDefaultItem(menu, static_cast<UINT>(item.command), FALSE);
    }
  }
  return menu;
}

int defaultCommand(const std::vector<NotificationMenuItem>& items) {
  for (const NotificationMenuItem& item : items) {
    if (item.isDefault) return item.command;
  }
  return 0;
}

void openMenu(HWND window) {
  const HMENU menu = makeMenu(gIcon->menu());
  POINT at{};
  GetCursorPos(&at);
  // Without this the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window);
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the window,
  // and 0 when the menu is dismissed; command 0 therefore never reaches `chosen`.
  const int command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                     at.y, 0, window, nullptr);
  // Windows needs a message posted after such a menu, or the next one may vanish as soon as it
  // opens.
  PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (command != 0) gIcon->chosen(command);
}

LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kIconMessage) {
    if (lParam == WM_RBUTTONUP || lParam == WM_CONTEXTMENU) {
      openMenu(window);
    } else if (lParam == WM_LBUTTONDBLCLK) {
      if (const int command = defaultCommand(gIcon->menu())) gIcon->chosen(command);
    }
    return 0;
  }
  // While the icon is not shown there is nothing to change: addIcon reads the stored tip itself.
  if (message == kTipChanged && gShown) {
    NOTIFYICONDATAW data = iconData(window);
    data.uFlags = NIF_TIP;
    std::lock_guard<std::mutex> lock(gShared.mutex);
    fill(data.szTip, gShared.tip);
    Shell_NotifyIconW(NIM_MODIFY, &data);
    return 0;
  }
  if (message == kBalloon && gShown) {
    showBalloon(window);
    return 0;
  }
  // Only the thread that created a window can destroy it, which is why quitNotificationIcon posts
  // a message instead. WM_DESTROY then removes the icon and ends the loop.
  if (message == kQuit) {
    DestroyWindow(window);
    return 0;
  }
  // The number is 0 if registering failed, and 0 is also WM_NULL, which openMenu posts; without
  // the check each menu would then try to add the icon again.
  if ((message == gTaskbarCreated && gTaskbarCreated != 0) ||
      (message == WM_TIMER && wParam == kRetryTimer)) {
    if (addIcon(window)) KillTimer(window, kRetryTimer);
    return 0;
  }
  // wParam is zero when the end of the session was called off.
  if (message == WM_ENDSESSION && wParam) {
    if (gIcon->ending) gIcon->ending();
    return 0;
  }
  if (message == WM_DESTROY) {
    if (gShown) {
      NOTIFYICONDATAW data = iconData(window);
      Shell_NotifyIconW(NIM_DELETE, &data);
      gShown = false;
    }
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

Status runNotificationIcon(const NotificationIcon& icon) {
  gIcon = &icon;
  setNotificationTip(icon.tip);
  gTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = onMessage;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"tovrel notification icon";
  RegisterClassExW(&windowClass);
  // A window never shown, not a message-only one: only top-level windows hear that the
  // taskbar was made again, and that the session ends.
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"tovrel-serve", WS_POPUP, 0, 0,
                                      0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) {
    // Wine without a display fails here without saying why.
    const DWORD error = GetLastError();
    return pathlessFault(Text::kCannotShowNotificationIcon,
                         error != 0 ? asGiven(windowsReason(error)) : Message{});
  }
  {
    std::lock_guard<std::mutex> lock(gShared.mutex);
    gShared.window = window;
    // Under the one mutex a quit request either finds the window or is found here; the posted
    // message waits in the queue until the loop starts.
    if (gShared.quit) PostMessageW(window, kQuit, 0, 0);
  }
  if (!addIcon(window)) SetTimer(window, kRetryTimer, 2000, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::lock_guard<std::mutex> lock(gShared.mutex);
  // Later calls from other threads now store their text but post nothing to the destroyed window.
  gShared.window = nullptr;
  return {};
}

void setNotificationTip(std::string_view utf8Tip) {
  std::lock_guard<std::mutex> lock(gShared.mutex);
  gShared.tip = wideFromUtf8(printable(utf8Tip));
  if (gShared.window != nullptr) PostMessageW(gShared.window, kTipChanged, 0, 0);
}

void showNotificationBalloon(std::string_view utf8Title, std::string_view utf8Text) {
  std::lock_guard<std::mutex> lock(gShared.mutex);
  gShared.balloonTitle = wideFromUtf8(printable(utf8Title));
  // The text keeps its line breaks, while in the title each would become "?".
  gShared.balloonText = wideFromUtf8(printableLines(utf8Text));
  if (gShared.window != nullptr) PostMessageW(gShared.window, kBalloon, 0, 0);
}

void quitNotificationIcon() {
  std::lock_guard<std::mutex> lock(gShared.mutex);
  gShared.quit = true;
  if (gShared.window != nullptr) PostMessageW(gShared.window, kQuit, 0, 0);
}

}  // namespace tovrel
