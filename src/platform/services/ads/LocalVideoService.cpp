/*
 * Keeps one loaded-or-not state per placement and plays a loaded video in a RewardedVideoOverlay.
 * Initialize starts the loads, BeginFrame counts them down, and Show uses up a loaded video and
 * opens the overlay. While a video is on screen no placement is ready, and shows refused for that
 * or another reason get their result from the next BeginFrame.
 */
#include "platform/services/ads/LocalVideoService.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Config.h"

namespace qv {

LocalVideoService::Settings LocalVideoService::Settings::FromConfig() {
  Settings s;
  s.loadSeconds = static_cast<float>(Config::Number("ads.loadSeconds", s.loadSeconds));
  s.videoSeconds = static_cast<float>(Config::Number("ads.videoSeconds", s.videoSeconds));
  s.fillRate = Config::Number("ads.fillRate", s.fillRate);
  s.forceFailure = Config::Number("ads.forceFailure", 0) != 0;
  s.defaultPlacement = Config::Text("ads.defaultPlacement", s.defaultPlacement);
  const std::vector<std::string> placements = Config::Keys("ads.placements");
  // Any configured placement replaces the built-in ones; a configured name without a skippable
  // value reads as 1, so it can be skipped.
  if (!placements.empty()) s.skippable.clear();
  for (const std::string& name : placements) {
    s.skippable[name] = Config::Number("ads.placements." + name + ".skippable", 1) != 0;
  }
  return s;
}

LocalVideoService::LocalVideoService(Settings settings)
    : settings_(std::move(settings)), fill_(settings_.seed) {
  // Indexing creates an empty entry for each name, so placements_ and skippable hold the same
  // keys; Show dereferences both lookups without a check.
  for (const auto& [name, skippable] : settings_.skippable) placements_[name];
  Engine::AddSystem(this);
}

LocalVideoService::~LocalVideoService() { Engine::RemoveSystem(this); }

// Gives the map's own key, which outlives the caller's view, or an empty string for an unknown
// name.
const std::string& LocalVideoService::Resolve(std::string_view placement) const {
  static const std::string none;
  const std::string_view name = placement.empty() ? settings_.defaultPlacement : placement;
  auto it = placements_.find(name);
  return it == placements_.end() ? none : it->first;
}

bool LocalVideoService::IsReady(std::string_view placement) {
  const std::string& name = Resolve(placement);
  if (name.empty() || overlay_) return false;
  return placements_.find(name)->second.filled;
}

void LocalVideoService::Show(std::string_view placement,
                             std::function<void(ShowResult)> onResult) {
  if (!onResult) onResult = [](ShowResult) {};
  if (!IsReady(placement)) {
    // Kept rather than called here, so a caller never gets the result inside its own call to Show.
    refused_.push_back(std::move(onResult));
    return;
  }
  const std::string& name = Resolve(placement);
  Placement& p = placements_.find(name)->second;
  p.filled = false;
  StartLoad(p);  // the next video is prepared while this one plays
  RewardedVideoOverlay::Settings shown;
  shown.seconds = settings_.videoSeconds;
  shown.skippable = settings_.skippable.find(name)->second;
  shown.fails = settings_.forceFailure;
  shown.testMode = testMode_;
  overlay_ = RewardedVideoOverlay::Open(shown, std::move(onResult));
}

void LocalVideoService::Initialize(std::string_view /*gameId*/, bool testMode) {
  initialized_ = true;
  testMode_ = testMode;
  for (auto& [name, p] : placements_) {
    if (!p.filled && !p.loading) StartLoad(p);
  }
}

void LocalVideoService::StartLoad(Placement& p) {
  if (!initialized_) return;
  p.loading = true;
  p.loadLeft = settings_.loadSeconds;
}

void LocalVideoService::BeginFrame() {
  const float dt = Time::unscaledDeltaTime();
  for (auto& [name, p] : placements_) {
    if (!p.loading) continue;
    p.loadLeft -= dt;
    // Overshoot is dropped: a load of 1.5 s at 0.4 s a frame ends in the fourth frame, and a retry
    // waits the full 1.5 s.
    if (p.loadLeft > 0) continue;
    // A load that brings no video is tried again after the same wait.
    if (std::uniform_real_distribution<double>(0, 1)(fill_) < settings_.fillRate) {
      p.loading = false;
      p.filled = true;
    } else {
      p.loadLeft = settings_.loadSeconds;
    }
  }
  // The list is swapped out first, so a handler that calls Show again adds to the new list and
  // waits for the next frame.
  auto refused = std::exchange(refused_, {});
  for (auto& onResult : refused) onResult(ShowResult::Failed);
}

void LocalVideoService::Reset() {
  // The run is over: its video and its waiting results go with it; loads start again.
  overlay_ = nullptr;
  refused_.clear();
  for (auto& [name, p] : placements_) {
    // A loaded video is forgotten too; StartLoad then does nothing unless Initialize has run.
    p = Placement{};
    StartLoad(p);
  }
}

}  // namespace qv
