/*
 * Checks that a scheduled notification turns into a toast once its delay has run out in engine
 * time, that a second one under a pending id takes its place, and that CancelAll drops what still
 * waits. One test walks a single timeline, so each step builds on the seconds spent before it.
 */
#include "platform/services/notification/NotificationToasts.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Label.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class NotificationToastsTest : public EngineTest {
 protected:
  static LocalNotification Note(int id, int64_t delayMs, std::string title) {
    LocalNotification n;
    n.id = id;
    n.delayMs = delayMs;
    n.title = std::move(title);
    n.message = "message";
    return n;
  }
  static std::string Title(const NotificationToasts& toasts) {
    return toasts.toast()->transform()->Find("Panel/Title")->gameObject()->GetComponent<Label>()->text();
  }
  NotificationToasts toasts_;
};

TEST_F(NotificationToastsTest, ADueNotificationShowsAsAToastForAWhileOverSceneChanges) {
  toasts_.Schedule(Note(1, 2000, "first"));
  toasts_.Schedule(Note(1, 3000, "replaced"));  // the same id replaces the pending one
  toasts_.Schedule(Note(2, 10000, "cancelled"));
  ASSERT_EQ(toasts_.pending().size(), 2u);
  // The first note's 2 s are over at 2.5 s, so a toast here would mean the replaced entry
  // survived. Another 0.6 s makes 3.1 s, past the replacement's 3 s.
  Seconds(2.5f);
  EXPECT_EQ(toasts_.toast(), nullptr);
  Seconds(0.6f);
  ASSERT_NE(toasts_.toast(), nullptr);
  EXPECT_EQ(Title(toasts_), "replaced");
  Scene::Current().UnloadNonPersistent();
  EXPECT_NE(toasts_.toast(), nullptr) << "a toast outlives the scene";

  toasts_.CancelAll();
  Seconds(NotificationToasts::kShowSeconds + 0.1f);
  EXPECT_EQ(toasts_.toast(), nullptr);
  Seconds(10);
  EXPECT_EQ(toasts_.toast(), nullptr) << "a cancelled notification never shows";
}

}  // namespace
