/*
 * Runs content scenes inside the test engine and gives tests helpers to find objects by path,
 * press buttons and read or set the shared game state. SetUp installs a scene loader that appends
 * each requested name to loaded, so a test can press a button and then ask LastLoaded where it
 * led. Open and Press both run one frame after acting, which gives requested work the chance to
 * happen before the test looks.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/services/ads/ScriptedBannerService.h"
#include "platform/ui/Button.h"
#include "shared/GameState.h"
#include "shared/TrackingSceneController.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

// The game's real scenes (the menu, the levels, endless, the loading screen) with scripted ad
// services. Every scene load is recorded; a scene whose file does not exist loads as an empty
// stand-in, so a way out to it can still be followed.
class MenuScene : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::Application::ClearQuit();
    qv::InstallContentLoader();
    auto content = std::make_shared<qv::ContentLoader>(qv::DefaultAssetsDir());
    const std::filesystem::path scenes = std::filesystem::path(qv::DefaultAssetsDir()) / "scenes";
    // content and scenes are captured by copy because they are locals of SetUp. The fixture itself
    // is captured as a pointer, so the callback must not run once the fixture is gone.
    qv::SceneManager::SetLoader([this, content, scenes](const std::string& name, qv::Scene& into) {
      loaded.push_back(name);
      // The name is already recorded here, so a load without a file still shows up in loaded. A
      // misspelled scene name is not reported as a failure either.
      if (!std::filesystem::exists(scenes / (name + ".json"))) return true;
      return content->LoadScene(name, into);
    });
    qv::InstallScriptedServices();
  }
  void TearDown() override {
    EngineTest::TearDown();
    qv::Application::ClearQuit();
  }

  // Loads a scene and runs its first frame.
  void Open(const std::string& name) {
    ASSERT_TRUE(qv::SceneManager::LoadNow(name)) << name;
    Frames(1);
  }

  static qv::GameObject* Object(const std::string& path) { return qv::GameObject::Find(path); }
  static bool Shown(const std::string& path) {
    qv::GameObject* go = Object(path);
    // False for a path that finds nothing as well as for an inactive object, so expecting false
    // cannot tell a hidden object from a wrong path.
    return go && go->activeInHierarchy();
  }
  template <class T>
  static T* At(const std::string& path) {
    qv::GameObject* go = Object(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // A tap on a real button, then the frame in which what it asked for (a scene load) happens.
  static bool Press(const std::string& path) {
    auto* button = At<qv::Button>(path);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A missing button
    // then falls through as "not clicked", and the frame still runs.
    EXPECT_NE(button, nullptr) << path;
    const bool clicked = button && button->Press();
    Frames(1);
    return clicked;
  }

  // Needs a live TrackingSceneController, as does SetMode: open a scene that has one first.
  static GameState Mode() { return TrackingSceneController::Instance()->gameState; }
  static void SetMode(GameState mode) { TrackingSceneController::Instance()->gameState = mode; }
  std::string LastLoaded() const { return loaded.empty() ? "" : loaded.back(); }

  static qv::ScriptedBannerService* banners() { return qv::ScriptedBannerService::Installed(); }

  static constexpr const char* kStart = "Canvas/ViewMain/Buttons/BtnStart";
  static constexpr const char* kEndless = "Canvas/ViewMain/Buttons/BtnEndless";
  static constexpr const char* kEndlessLock = "Canvas/ViewMain/Buttons/BtnEndless/Locked";
  static constexpr const char* kSetting = "Canvas/ViewMain/TopBar/BtnSetting";
  static constexpr const char* kGold = "Canvas/ViewMain/TopBar/Gold/GoldText";
  static constexpr const char* kPopup = "Canvas/SettingsPopup/panel_Setting2";
  static constexpr const char* kMusicToggle = "Canvas/SettingsPopup/panel_Setting2/Music/Toggle";
  static constexpr const char* kCloseSetting = "Canvas/SettingsPopup/panel_Setting2/BtnClose";
  static constexpr const char* kVibrateOn = "Canvas/SettingsPopup/panel_Setting2/Vibration/VibrateOn";
  static constexpr const char* kVibrateOff = "Canvas/SettingsPopup/panel_Setting2/Vibration/VibrateOff";
  static constexpr const char* kPauseBtn = "Canvas/PauseBtn";
  static constexpr const char* kPausePanel = "Canvas/Pause/panel_Pause";
  static constexpr const char* kResume = "Canvas/Pause/panel_Pause/Box/btn_Resume";
  static constexpr const char* kHome = "Canvas/Pause/panel_Pause/Box/btn_Home";
  static constexpr const char* kBackHome = "Canvas/Pause/panel_Pause/Box/btn_BackHome";

  TempStore store_{"menu"};
  std::vector<std::string> loaded;
};
