/*
 * Holds scheduled notifications in pending_ and shows them from the frame loop. Schedule turns the
 * delay into a due time, BeginFrame takes down an expired toast and passes what is due to Show,
 * and Show builds the toast's objects and sets when it ends. The constructor and destructor
 * register and remove the service with the Engine, which is how BeginFrame and Reset get called.
 */
#include "platform/services/notification/NotificationToasts.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace qv {

namespace {

// Over every canvas of the game, ad overlays included.
constexpr int kToastSortingOrder = 30000;

GameObject* AddBox(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rect = go->AddComponent<RectTransform>();
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = size;
  go->transform()->SetLocalPosition({position.x, position.y, 0});
  return go;
}

void AddText(const char* name, Transform* parent, float y, const std::string& text, int fontSize) {
  GameObject* go = AddBox(name, parent, {0.5f, 1}, {0, y}, {940, 70});
  auto* label = go->AddComponent<Label>();
  label->SetText(text);
  label->SetFontSize(fontSize);
}

}  // namespace

NotificationToasts::NotificationToasts() { Engine::AddSystem(this); }

NotificationToasts::~NotificationToasts() { Engine::RemoveSystem(this); }

void NotificationToasts::Schedule(const LocalNotification& notification) {
  std::erase_if(pending_, [&](const Pending& p) { return p.notification.id == notification.id; });
  // Milliseconds become seconds on the real clock: a delay of 1500 scheduled at 10.0 falls due at
  // 11.5.
  pending_.push_back({notification, Time::realtimeAsDouble() + static_cast<double>(notification.delayMs) / 1000.0});
}

// A toast already on screen stays until its time is up.
void NotificationToasts::CancelAll() { pending_.clear(); }

void NotificationToasts::BeginFrame() {
  const double now = Time::realtimeAsDouble();
  if (toast_ && now >= toastEndsAt_) Destroy(toast_.get());
  for (size_t i = 0; i < pending_.size();) {
    if (pending_[i].dueAt > now) {
      ++i;
      continue;
    }
    // Taken out before the erase, which would destroy it. The index stays put because the next
    // entry slides into its place. When several fall due in one frame, each replaces the one
    // before, so the last in the list stays up.
    LocalNotification due = std::move(pending_[i].notification);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    Show(due);
  }
}

void NotificationToasts::Show(const LocalNotification& notification) {
  if (toast_) Destroy(toast_.get());
  GameObject* root = GameObject::Create("NotificationToast");
  DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = kToastSortingOrder;
  GameObject* panel = AddBox("Panel", root->transform(), {0.5f, 1}, {0, -40}, {1000, 200});
  Color back = notification.accent;
  // Replaces the accent's own alpha, so the panel is nearly opaque whatever the caller chose.
  back.a = 0.92f;
  panel->AddComponent<Image>()->SetColor(back);
  // Each text is 70 high, so the title spans -30 to -100 and the message -110 to -180, inside the
  // panel's 200.
  AddText("Title", panel->transform(), -30, notification.title, 44);
  AddText("Message", panel->transform(), -110, notification.message, 36);
  toast_ = root;
  toastEndsAt_ = Time::realtimeAsDouble() + kShowSeconds;
}

void NotificationToasts::Reset() {
  pending_.clear();
  // Only lets go of the toast; nothing is destroyed here.
  toast_ = nullptr;
}

}  // namespace qv
