/*
 * Builds a live FXSound with its clips assigned, and counts in the AudioRecorder how often a named
 * clip was played as a one-shot.
 */
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/headless/AudioRecorder.h"
#include "shared/FXSound.h"

// The live effect player with the clips the menus and shops play.
inline FXSound* MakeEffectsPlayer() {
  qv::GameObject* go = qv::GameObject::Create("FXSound");
  // Kept inactive while it is assembled, so the audio source and clips are in place before the
  // player goes live.
  go->SetActive(false);
  go->AddComponent<qv::AudioSource>();
  auto* fx = go->AddComponent<FXSound>();
  fx->ButtonClick = qv::AudioClip::Find("ButtonClick");
  fx->PlayerGetItem = qv::AudioClip::Find("PlayerGetItem");
  fx->Camera = qv::AudioClip::Find("Camera");
  go->SetActive(true);
  fx->fxSound->SetVolume(1);
  return fx;
}

inline int OneShots(const std::string& clip) {
  return qv::AudioRecorder::Instance().Count(qv::AudioEventKind::OneShot, clip);
}
