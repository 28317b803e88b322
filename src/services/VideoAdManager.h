#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/services/ads/RewardedVideoService.h"

// Shows the rewarded video service's videos and hands a finished one to the features waiting for
// it. One lives in every scene that asks for videos; callers find it by type.
class VideoAdManager : public qv::Component {
 public:
  VideoAdManager();

  std::string gameID;

  void ShowAd(const std::string& zone);
  void AdCallbackhandler(qv::ShowResult result);

  static void Fields(qv::FieldList<VideoAdManager, qv::Component>& f);
};
