#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace qv::test {

// Counts the presses the game hears while it runs.
struct PressCounter : Component {
  int presses = 0;
  void Update() override {
    if (Input::GetMouseButtonDown(0)) ++presses;
  }
};

// The headless frame loop and a finger that taps the real controls of the overlays.
class AdOverlayTest : public EngineTest {
 protected:
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Step(1 / 60.f);
  }
  static void RunSeconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }

  static ScreenPoint CentreOf(const Component& c) {
    Vector2 corners[4];
    c.GetComponent<RectTransform>()->GetCanvasCorners(corners);
    const Vector2 mid = (corners[0] + corners[2]) * 0.5f;
    const Vector2 s = c.GetComponentInParent<Canvas>()->CanvasToScreen(mid);
    return {s.x, s.y};
  }
  static void Tap(ScreenPoint p) {
    ScriptedInput::PointerDown(p);
    Step();
    ScriptedInput::PointerUp();
    Step();
  }
  static void Tap(const Component& c) { Tap(CentreOf(c)); }

  // A button of the game covering the whole screen, counting its clicks, and a counter of the
  // presses the game's own code hears.
  void MakeGameUnderneath() {
    auto* canvas = GameObject::Create("GameCanvas")->AddComponent<Canvas>();
    GameObject* b = GameObject::Create("Play", canvas->transform());
    auto* rt = b->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener([this] { ++gameClicks; });
    counter = GameObject::Create("Game")->AddComponent<PressCounter>();
  }

  int gameClicks = 0;
  PressCounter* counter = nullptr;
};

}  // namespace qv::test
