#pragma once

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

// Chooses the battle background's look from the level being played: every `levelsPerLook` levels
// the nebula layer takes the next picture of `looks`; endless mode (a level number below 0) takes
// the last one. The layers themselves scroll by their ScrollLayer.
class SpaceBackground : public qv::Component {
 public:
  std::vector<std::shared_ptr<qv::Sprite>> looks;
  int levelsPerLook = 5;
  std::vector<qv::Ref<qv::SpriteRenderer>> nebula;  // the tiles that show the look

  void Awake() override;

  // The index into `looks` for a level number (1..23, below 0 for endless); -1 without looks.
  int LookFor(int level) const;

  static void Fields(qv::FieldList<SpaceBackground, qv::Component>& f) {
    f.Add("looks", &SpaceBackground::looks)
        .Add("levelsPerLook", &SpaceBackground::levelsPerLook)
        .Add("nebula", &SpaceBackground::nebula);
  }
};
