#pragma once

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

// The settings popup: music and sound effects on or off, stored under "Music" and "Sound" and
// shown on the two buttons' pictures.
class Settings : public qv::Component {
 public:
  std::vector<std::shared_ptr<qv::Sprite>> buttonClickSprite;  // 0 off, 1 on
  qv::Ref<qv::Image> buttonMusicGame;
  qv::Ref<qv::Image> buttonMusicBackground;

  void OnEnable() override;
  void ButtonMusicClicked();
  void ButtonBackgroundMusicClicked();
  void Disable();

  static void Fields(qv::FieldList<Settings, qv::Component>& f) {
    f.Add("buttonClickSprite", &Settings::buttonClickSprite)
        .Add("buttonMusicGame", &Settings::buttonMusicGame)
        .Add("buttonMusicBackground", &Settings::buttonMusicBackground)
        .Handler<&Settings::ButtonMusicClicked>("ButtonMusicClicked")
        .Handler<&Settings::ButtonBackgroundMusicClicked>("ButtonBackgroundMusicClicked")
        .Handler<&Settings::Disable>("Disable");
  }

 private:
  void ShowState(const qv::Ref<qv::Image>& button, const char* key) const;
  // The players' channels follow a switch's value (1 on, anything else off).
  static void ApplyMusic(int value);
  static void ApplySound(int value);
};
