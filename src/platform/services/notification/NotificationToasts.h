#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/notification/NotificationService.h"

namespace qv {

// Local notifications while the game runs: each falls due on the real clock of the frame loop and
// shows as a toast at the top of the screen, over everything, for kShowSeconds. A new toast
// replaces the one on screen. Engine::Reset forgets the pending ones.
class NotificationToasts final : public NotificationService, public EngineSystem {
 public:
  static constexpr float kShowSeconds = 4;

  NotificationToasts();
  ~NotificationToasts() override;
  NotificationToasts(const NotificationToasts&) = delete;
  NotificationToasts& operator=(const NotificationToasts&) = delete;

  void Schedule(const LocalNotification& notification) override;
  void CancelAll() override;

  struct Pending {
    LocalNotification notification;
    double dueAt = 0;  // Time::realtimeAsDouble()
  };
  const std::vector<Pending>& pending() const { return pending_; }
  // The toast on screen, or null.
  GameObject* toast() const { return toast_.get(); }

  SystemOrder order() const override { return SystemOrder::NotificationToasts; }
  void BeginFrame() override;
  void Reset() override;

 private:
  void Show(const LocalNotification& notification);

  std::vector<Pending> pending_;
  Ref<GameObject> toast_;
  double toastEndsAt_ = 0;
};

}  // namespace qv
