#pragma once

#include <functional>
#include <string>

#include "platform/services/ads/RewardedVideoService.h"

namespace qv {

// The rewarded video service of tests and scenarios: ready when told, and a shown video stays on
// screen, covering the game (AdCover), until Answer gives its result.
class ScriptedVideoService : public RewardedVideoService {
 public:
  ~ScriptedVideoService() override;

  bool IsReady(std::string_view placement) override;
  void Show(std::string_view placement, std::function<void(ShowResult)> onResult) override;
  void Initialize(std::string_view gameId, bool testMode) override;

  void SetReady(bool ready) { ready_ = ready; }
  // Ends the video on screen with `result`; false (and nothing happens) when none is on screen.
  bool Answer(ShowResult result);

  bool videoOnScreen() const { return static_cast<bool>(onResult_); }
  int shown() const { return shown_; }
  const std::string& lastPlacement() const { return lastPlacement_; }
  int initializeCount() const { return initializeCount_; }
  const std::string& lastGameId() const { return lastGameId_; }
  bool lastTestMode() const { return lastTestMode_; }

  // The installed service when it is a scripted one, else null.
  static ScriptedVideoService* Installed();

 private:
  bool ready_ = false;
  std::function<void(ShowResult)> onResult_;
  int shown_ = 0;
  std::string lastPlacement_;
  int initializeCount_ = 0;
  std::string lastGameId_;
  bool lastTestMode_ = false;
};

}  // namespace qv
