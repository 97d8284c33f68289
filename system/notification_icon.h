#ifndef TOVREL_SYSTEM_NOTIFICATION_ICON_H_
#define TOVREL_SYSTEM_NOTIFICATION_ICON_H_

// An icon in the notification area of the taskbar, with a tip and a menu, for a program that
// runs without a window of its own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/status.h"

namespace tovrel {

struct NotificationMenuItem {
  std::string text;        // empty for a line between items
  int command = 0;         // handed to `chosen`; 0 for an item that only holds `submenu`
  bool isDefault = false;  // shown in bold; what a double click on the icon does
  bool enabled = true;
  std::vector<NotificationMenuItem> submenu;
};

struct NotificationIcon {
  int iconResource = 1;  // an icon of the program's own resources
  std::string tip;
  // The menu as it is now, asked for each time it opens.
  std::function<std::vector<NotificationMenuItem>()> menu;
  // A command chosen in the menu, or the default one on a double click on the icon.
  std::function<void(int command)> chosen;
  // The user logs off or the system shuts down: the program has a few seconds left.
  std::function<void()> ending;
};

// Shows the icon and handles what is done with it on this thread, calling the functions of
// `icon` on it, until quitNotificationIcon; the icon then goes. Where the notification area is
// not there yet (the logon is still under way) or comes again (Explorer started anew), the
// icon is put in it as soon as it is. A fault where there is no notification area at all.
Status runNotificationIcon(const NotificationIcon& icon);

// These may be called from any thread while the icon runs.
void setNotificationTip(std::string_view utf8Tip);
void showNotificationBalloon(std::string_view utf8Title, std::string_view utf8Text);
void quitNotificationIcon();

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_NOTIFICATION_ICON_H_
