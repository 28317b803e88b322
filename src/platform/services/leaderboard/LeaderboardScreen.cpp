#include "platform/services/leaderboard/LeaderboardScreen.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace qv {

namespace {

Ref<LeaderboardScreen>& live() {
  static Ref<LeaderboardScreen> screen;
  return screen;
}

void SetLabel(GameObject& row, std::string_view child, std::string text) {
  Transform* t = row.transform()->Find(child);
  if (Label* label = t ? t->gameObject()->GetComponent<Label>() : nullptr) label->SetText(std::move(text));
}

}  // namespace

static const RegisterComponent<LeaderboardScreen> registered("LeaderboardScreen");

void LeaderboardScreen::Fields(FieldList<LeaderboardScreen, Component>& f) {
  f.Add("player", &LeaderboardScreen::player)
      .Add("row", &LeaderboardScreen::row)
      .Add("rowSpacing", &LeaderboardScreen::rowSpacing)
      .Handler<&LeaderboardScreen::OnClick_Close>("OnClick_Close");
}

LeaderboardScreen* LeaderboardScreen::Open() {
  if (live()) return live().get();
  GameObject* original = TemplateStore::Get().Load(kTemplate);
  if (!original) {
    Log::Write(std::string("Leaderboards: no screen to show (template ") + kTemplate + " is missing)");
    return nullptr;
  }
  GameObject* copy = Instantiate(original);
  copy->SetActive(true);
  auto* screen = copy->GetComponent<LeaderboardScreen>();
  if (!screen) {
    Log::Write(std::string("Leaderboards: template ") + kTemplate + " has no LeaderboardScreen");
    Destroy(copy);
  }
  return screen;
}

LeaderboardScreen* LeaderboardScreen::Shown() { return live().get(); }

void LeaderboardScreen::Awake() {
  if (!live()) live() = this;
}

void LeaderboardScreen::OnDestroy() {
  if (live().get() == this) live() = nullptr;
}

void LeaderboardScreen::Show(const std::string& playerName,
                             const std::vector<std::pair<std::string, std::int64_t>>& rows) {
  if (player) player->SetText(playerName);
  for (auto& old : shown_)
    if (old) Destroy(old.get());
  shown_.clear();
  if (!row) return;
  const Vector3 first = row->transform()->localPosition();
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* copy = Instantiate(row.get(), row->transform()->parent());
    copy->SetName(row->name() + std::to_string(i + 1));
    copy->transform()->SetLocalPosition({first.x, first.y - rowSpacing * static_cast<float>(i), first.z});
    SetLabel(*copy, "Title", rows[i].first);
    SetLabel(*copy, "Score", std::to_string(rows[i].second));
    copy->SetActive(true);
    shown_.emplace_back(copy);
  }
}

void LeaderboardScreen::OnClick_Close() { Destroy(gameObject()); }

}  // namespace qv
