/*
 * Steps a boss through its gun levels in a closed loop. OnEnable starts the boss track and shows
 * the level at level_current; the guns report a finished run through spawnedAll, and Update then
 * hides that level and starts WaitNextLevel, which shows the next one after its pause. count stays
 * 1 during the pause, so Update, which still sees spawnedAll set, cannot start a second switch.
 */
#include "bosses/BulletBossControl.h"

#include "shared/Music.h"

static const qv::RegisterComponent<BulletBossControl> registered("BulletBossControl");

void BulletBossControl::Fields(qv::FieldList<BulletBossControl, qv::Component>& f) {
  f.Add("Level", &BulletBossControl::Level)
      .Add("level_current", &BulletBossControl::level_current)
      .Add("spawnedAll", &BulletBossControl::spawnedAll)
      .Add("count", &BulletBossControl::count);
}

void BulletBossControl::OnEnable() {
  if (Music::THIS && Music::THIS->musicAudioSource && Music::THIS->music.size() > Music::kBossTrack) {
    qv::AudioSource* channel = Music::THIS->musicAudioSource.get();
    channel->Stop();
    channel->SetLoop(true);
    channel->SetClip(Music::THIS->music[Music::kBossTrack]);
    channel->Play();
  }
  Show(level_current);
}

void BulletBossControl::Update() {
  if (count != 0 || !spawnedAll || !qv::GameObject::FindWithTag("Player")) return;
  if (level_current >= 0 && static_cast<size_t>(level_current) < Level.size() && Level[level_current])
    Level[level_current]->SetActive(false);  // stops its guns and their sweeps
  StartCoroutine(WaitNextLevel());
  count = 1;
}

void BulletBossControl::NextLevel() {
  // With 3 levels, index 2 gives 2 + 1 >= 3 and wraps to 0; an empty list also gives 0, which Show
  // ignores.
  level_current = static_cast<size_t>(level_current) + 1 >= Level.size() ? 0 : level_current + 1;
  Show(level_current);
  spawnedAll = false;
}

qv::Routine BulletBossControl::WaitNextLevel() {
  co_await qv::WaitForSeconds(2.0f);
  NextLevel();
  count = 0;
}

void BulletBossControl::Show(int index) const {
  if (index >= 0 && static_cast<size_t>(index) < Level.size() && Level[index]) Level[index]->SetActive(true);
}
