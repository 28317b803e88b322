#include "shared/Music.h"

#include "platform/prefs/Prefs.h"
#include "shared/KeepFirst.h"
#include "shared/StoredKeys.h"

qv::Ref<Music> Music::THIS;

static const qv::RegisterComponent<Music> registered("Music");

void Music::Awake() {
  KeepFirst(THIS, this);
  // A copy that removes itself still takes its channel; the step has no lasting effect.
  musicAudioSource = GetComponent<qv::AudioSource>();
  if (musicAudioSource) musicAudioSource->SetVolume(static_cast<float>(qv::Prefs::GetInt(StoredKeys::kMusic)));
}
