#include "platform/services/ads/AdCover.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/TimeHold.h"

namespace qv {
namespace {

// Engine::Reset ends every cover of the run, whoever still holds one.
class Covers final : public EngineSystem {
 public:
  static Covers& Get() {
    // Never destroyed: overlays closed while the program's statics go away may still call it.
    static auto* covers = new Covers;
    return *covers;
  }
  int count = 0;
  void Reset() override { count = 0; }
  SystemOrder order() const override { return SystemOrder::AdCover; }

 private:
  Covers() { Engine::AddSystem(this); }
};

void Apply(bool covered) {
  TimeHold::Set(covered);
  AudioListener::SetVolume(covered ? AdCover::kDuckedVolume : 1.0f);
}

}  // namespace

void AdCover::Add() {
  if (Covers::Get().count++ == 0) Apply(true);
}

void AdCover::Remove() {
  int& count = Covers::Get().count;
  if (count == 0) return;  // a cover that goes after Engine::Reset has nothing left to remove
  if (--count == 0) Apply(false);
}

bool AdCover::covered() { return Covers::Get().count > 0; }

}  // namespace qv
