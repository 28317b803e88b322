/*
 * Slides a layer by wrapping its local y at one tile height.
 */
#include "battle/ScrollLayer.h"

#include <cmath>

#include "platform/core/Time.h"

static const qv::RegisterComponent<ScrollLayer> registered("ScrollLayer");

void ScrollLayer::Update() {
  if (height <= 0) return;
  qv::Vector3 p = transform()->localPosition();
  // Negated so fmod sees a growing distance: at y -9.9, height 10 and a step of 0.2, 10.1 wraps to
  // 0.1 and y becomes -0.1.
  p.y = -std::fmod(-p.y + speed * qv::Time::deltaTime(), height);
  transform()->SetLocalPosition(p);
}
