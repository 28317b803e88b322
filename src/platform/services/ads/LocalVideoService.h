#pragma once

#include <functional>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/services/ads/RewardedVideoOverlay.h"
#include "platform/services/ads/RewardedVideoService.h"

namespace qv {

// The rewarded video service of the desktop game: videos the player watches in an overlay drawn
// by the game. Settings come from the configuration ("ads.*"): loadSeconds (time to prepare a
// video), videoSeconds, fillRate (0..1, the share of loads that bring a video), forceFailure
// (every video fails to play), defaultPlacement (what "" stands for) and placements.<name>.
// skippable. Nothing loads before Initialize; each placement then prepares one video at a time
// and prepares the next once its video has been shown.
class LocalVideoService : public RewardedVideoService, private EngineSystem {
 public:
  struct Settings {
    float loadSeconds = 1.5f;
    float videoSeconds = 5;
    double fillRate = 1;
    bool forceFailure = false;
    std::string defaultPlacement = "video";
    // The known placements and whether their videos can be skipped.
    std::map<std::string, bool, std::less<>> skippable = {{"video", true}, {"rewardedVideo", true}};
    uint32_t seed = 1;                                    // the fill draws, apart from the game's

    static Settings FromConfig();
  };

  explicit LocalVideoService(Settings settings = Settings::FromConfig());
  ~LocalVideoService() override;

  bool IsReady(std::string_view placement) override;
  void Show(std::string_view placement, std::function<void(ShowResult)> onResult) override;
  void Initialize(std::string_view gameId, bool testMode) override;

  // The video on screen, or null.
  RewardedVideoOverlay* overlay() const { return overlay_.get(); }

 private:
  struct Placement {
    float loadLeft = 0;  // seconds until the load in progress ends
    bool loading = false;
    bool filled = false;
  };

  SystemOrder order() const override { return SystemOrder::VideoOverlay; }
  void BeginFrame() override;
  void Reset() override;
  const std::string& Resolve(std::string_view placement) const;
  void StartLoad(Placement& p);

  Settings settings_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::map<std::string, Placement, std::less<>> placements_;
  std::mt19937 fill_;
  Ref<RewardedVideoOverlay> overlay_;
  // Results of shows that could not start, delivered at the start of the next frame.
  std::vector<std::function<void(ShowResult)>> refused_;
};

}  // namespace qv
