/*
 * Supplies the helpers an end-of-level panel needs to count numbers up in its labels and to reach
 * sound, ads, music and scene loading. The label text is the counter: a frame calls Read, adds a
 * Step, bounds the sum with Clamp and calls Write. The helpers keep no state, and a missing label,
 * ad controller or music player is skipped.
 */
#include "progress/EndPanel.h"

#include <charconv>
#include <climits>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "services/BannerAdController.h"
#include "services/VideoAdManager.h"
#include "shared/FXSound.h"
#include "shared/Music.h"

namespace EndPanel {

std::optional<int> Read(const qv::Ref<qv::Label>& label) {
  if (!label) return std::nullopt;
  const std::string& text = label->text();
  const char* end = text.data() + text.size();
  int value = 0;
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Both later checks are needed: "12 pts" parses as 12 but stops early, and a number too large
  // for int reports an error.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

void Write(const qv::Ref<qv::Label>& label, int value) {
  if (label) label->SetText(std::to_string(value));
}

void Show(const qv::Ref<qv::Label>& label, bool shown) {
  if (label) label->gameObject()->SetActive(shown);
}

// For 1000 and 50 the step is 20; 30 / 50 truncates to 0, so 1 keeps the count moving; a target of
// 0 gives 0. The divisor must not be 0.
int Step(int target, int divisor) {
  const int step = target / divisor;
  return target > 0 && step < 1 ? 1 : step;
}

// The caller must add in 64 bits, since an int sum would overflow before it got here.
int Clamp(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void CheckCountLabels(std::initializer_list<NamedLabel> labels, std::vector<std::string>& faults) {
  for (const auto& [name, label] : labels) {
    if (!*label) {
      faults.push_back(std::string(name) + " is not set");
    } else if (!Read(*label)) {
      faults.push_back(std::string(name) + " starts on \"" + (*label)->text() +
                       "\"; a count label must start on a number");
    }
  }
}

void StopFx() {
  FXSound::StopEffects();
  if (FXSound* fx = FXSound::THIS.get()) fx->SoundGunStop();
}

void ReloadScene() {
  const qv::Scene& scene = qv::SceneManager::GetActiveScene();
  if (scene.buildIndex() >= 0) {
    qv::SceneManager::LoadScene(scene.buildIndex());
  } else {
    qv::SceneManager::LoadScene(scene.name());
  }
}

void ShowInterstitial() {
  if (BannerAdController* ads = BannerAdController::Instance()) ads->ShowInterstitial();
}

void ShowBanner() {
  if (BannerAdController* ads = BannerAdController::Instance()) ads->ShowBanner();
}

void ShowAd(const std::string& zone) {
  if (auto* videos = qv::FindObjectOfType<VideoAdManager>()) videos->ShowAd(zone);
}

void PlayMusicBetween(int first, int last) {
  Music* player = Music::THIS.get();
  if (!player || !player->musicAudioSource) return;
  qv::AudioSource* source = player->musicAudioSource.get();
  source->SetLoop(true);
  // Range leaves out its upper end, hence last + 1: 2 and 4 draw 2, 3 or 4. A list too short for
  // the drawn index keeps the current clip; `first` must not be negative, as only the upper bound
  // is checked.
  const int index = qv::Random::Range(first, last + 1);
  if (index < static_cast<int>(player->music.size())) source->SetClip(player->music[index]);
  source->Play();
}

}  // namespace EndPanel
