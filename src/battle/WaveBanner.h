#pragma once

#include <vector>

#include "platform/core/GameObject.h"

namespace qv {
class Image;
}

// The panel behind the wave banners, on its own object before them: its picture shows while one
// of `texts` is shown ("WAVE n" with its "/m", or the final-wave banner), so the banner and its
// parts read as one. The battle manager shows and hides the texts; the panel only follows.
class WaveBanner : public qv::Component {
 public:
  std::vector<qv::Ref<qv::GameObject>> texts;

  void Awake() override;
  void LateUpdate() override;

  static void Fields(qv::FieldList<WaveBanner, qv::Component>& f) { f.Add("texts", &WaveBanner::texts); }

 private:
  qv::Ref<qv::Image> panel_;
};
