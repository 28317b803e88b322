#include "platform/services/ads/ScriptedVideoService.h"

#include <utility>

#include "platform/services/ads/AdCover.h"

namespace qv {

bool ScriptedVideoService::IsReady(std::string_view /*placement*/) {
  return ready_ && !onResult_;
}

void ScriptedVideoService::Show(std::string_view placement,
                                std::function<void(ShowResult)> onResult) {
  // A show while a video is on screen fails at once, as a real service refuses a second video.
  if (onResult_) {
    if (onResult) onResult(ShowResult::Failed);
    return;
  }
  ++shown_;
  lastPlacement_ = std::string(placement);
  onResult_ = onResult ? std::move(onResult) : [](ShowResult) {};
  AdCover::Add();
}

ScriptedVideoService::~ScriptedVideoService() {
  if (onResult_) AdCover::Remove();
}

void ScriptedVideoService::Initialize(std::string_view gameId, bool testMode) {
  ++initializeCount_;
  lastGameId_ = std::string(gameId);
  lastTestMode_ = testMode;
}

bool ScriptedVideoService::Answer(ShowResult result) {
  if (!onResult_) return false;
  // Taken out first: the handler may show the next video.
  auto onResult = std::exchange(onResult_, nullptr);
  AdCover::Remove();
  onResult(result);
  return true;
}

ScriptedVideoService* ScriptedVideoService::Installed() {
  return dynamic_cast<ScriptedVideoService*>(&RewardedVideoService::Get());
}

}  // namespace qv
