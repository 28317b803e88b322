#include "bosses/HealthBar.h"

#include <algorithm>

#include "enemies/MoveEnemy.h"

qv::Ref<HealthBar> HealthBar::instance;

static const qv::RegisterComponent<HealthBar> registered("HealthBar");

void HealthBar::Fields(qv::FieldList<HealthBar, qv::Component>& f) {
  f.Add("maxHealth", &HealthBar::maxHealth)
      .Add("currentHealth", &HealthBar::currentHealth)
      .Add("originalScale", &HealthBar::originalScale);
}

void HealthBar::Awake() {
  instance = this;
  qv::GameObject* boss = qv::GameObject::FindWithTag("boss");
  MoveEnemy* body = boss ? boss->GetComponent<MoveEnemy>() : nullptr;
  maxHealth = currentHealth = body ? body->Heath : 0;
  originalScale = transform()->localScale().x;
}

void HealthBar::Update() {
  // Without a boss to measure there is no full width to divide; the bar keeps its width.
  if (maxHealth <= 0) return;
  // A last hit can take the health below zero; the bar then shows empty, never mirrored.
  const float left = std::max(0.0f, static_cast<float>(currentHealth) / static_cast<float>(maxHealth));
  qv::Vector3 scale = transform()->localScale();
  scale.x = originalScale * left;
  transform()->SetLocalScale(scale);
}
