#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace qv::test {

// A phone-sized screen (one canvas unit per pixel) and helpers that build rectangles in canvas
// units, whose origin is the centre of the screen.
class UiTest : public EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Step(1 / 60.f);
  }

  static Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    auto* canvas = GameObject::Create(name)->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
  }

  // A centre-anchored rectangle at `position` (its centre) of `size` under `parent` (an object or
  // a component).
  template <class Parent>
  static RectTransform* MakeRect(const char* name, Parent* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }

  static ScreenPoint OnScreen(Vector2 canvasPoint) {
    return {canvasPoint.x + 0.5f * static_cast<float>(Screen::width()), canvasPoint.y + 0.5f * static_cast<float>(Screen::height())};
  }
  static void Tap(Vector2 canvasPoint) {
    ScriptedInput::PointerDown(OnScreen(canvasPoint));
    Step();
    ScriptedInput::PointerUp();
    Step();
  }
};

}  // namespace qv::test
