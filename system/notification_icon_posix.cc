#include "system/notification_icon.h"

namespace tovrel {

// The Linux programs run under the user's service manager, which keeps their output.
Status runNotificationIcon(const NotificationIcon&) {
  return fault("there is no notification area on this system");
}

void setNotificationTip(std::string_view) {}
void showNotificationBalloon(std::string_view, std::string_view) {}
void quitNotificationIcon() {}

}  // namespace tovrel
