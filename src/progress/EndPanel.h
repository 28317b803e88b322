#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// What the victory and failure panels share. Their count labels are the counters themselves:
// numbers kept as plain decimal text and read back every frame.
namespace EndPanel {

// The label's text as a decimal integer; none for a missing label or a text that is not one.
std::optional<int> Read(const qv::Ref<qv::Label>& label);
void Write(const qv::Ref<qv::Label>& label, int value);
void Show(const qv::Ref<qv::Label>& label, bool shown);
// A count's step: target / divisor, but at least 1 when the target is above 0.
int Step(int target, int divisor);
// Scores and times summed in 64 bits and kept inside 32 instead of wrapping round.
int Clamp(int64_t value);

using NamedLabel = std::pair<const char*, const qv::Ref<qv::Label>*>;
// The content check of a panel: each count label is set and starts on a number.
void CheckCountLabels(std::initializer_list<NamedLabel> labels, std::vector<std::string>& faults);

// Calls `handler` on `owner` when `button` is clicked, for as long as the owner lives.
template <class T>
void Wire(T& owner, const qv::Ref<qv::Button>& button, void (T::*handler)()) {
  if (!button) return;
  const qv::Ref<T> self(&owner);
  button->onClick.AddListener([self, handler] {
    if (self) (self.get()->*handler)();
  });
}

// Stops the effect player's one-shot channel and the channel the count sound loops on. The battle
// scenes keep the two apart, and the count sound would otherwise tick on into the next scene.
void StopFx();
// Loads the current scene again by its build index (by its name when it is not in the build order).
void ReloadScene();
// The banner controller's interstitial and banner, skipped when no controller is live.
void ShowInterstitial();
void ShowBanner();
// A video of `zone` on the active video manager, if there is one.
void ShowAd(const std::string& zone);
// The music player loops a clip drawn from its list's entries first..last (inclusive).
void PlayMusicBetween(int first, int last);

}  // namespace EndPanel
