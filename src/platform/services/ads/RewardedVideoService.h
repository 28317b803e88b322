#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace qv {

// How a shown video ended, as the service reports it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// The rewarded video service: full-screen videos by placement. One service is installed at a
// time; results arrive on the main loop, exactly once per shown video.
class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  // "" is the default placement.
  virtual bool IsReady(std::string_view placement) = 0;
  virtual void Show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
  // (Re)starts preparing videos.
  virtual void Initialize(std::string_view gameId, bool testMode) = 0;

  static RewardedVideoService& Get();
  static void Install(std::unique_ptr<RewardedVideoService> service);
};

}  // namespace qv
