#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

// A local notification: shown once, `delayMs` after it was scheduled.
struct LocalNotification {
  int id = 0;
  int64_t delayMs = 0;
  std::string title;
  std::string message;
  Color accent = Color::white();
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
  std::string largeIcon;
  std::string soundName;  // empty: the default sound
  std::string channel = "default";
  std::vector<std::string> actions;
};

// The local notification service. One service is installed at a time; until one is, the in-game
// toasts.
class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // A notification with the id of a pending one replaces it.
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void CancelAll() = 0;

  static NotificationService& Get();
  static void Install(std::unique_ptr<NotificationService> service);
};

}  // namespace qv
