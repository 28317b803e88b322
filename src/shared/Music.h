#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

// Plays one looping music clip at a time; lives across scene changes.
class Music : public qv::Component {
 public:
  static qv::Ref<Music> THIS;

  qv::Ref<qv::AudioSource> musicAudioSource;
  // 0 main menu, 1 level map, 2 to 4 battle, 5 the boss's guns.
  std::vector<std::shared_ptr<qv::AudioClip>> music;
  static constexpr size_t kBossTrack = 5;

  void Awake() override;

  static void Fields(qv::FieldList<Music, qv::Component>& f) { f.Add("music", &Music::music); }
};
