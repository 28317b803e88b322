#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/ScrollView.h"

// Scrolls the level map to the newest open level on its first frame. Inertia stays off until then,
// so the set position is not carried on by a glide.
class ScrollMain : public qv::Component {
 public:
  qv::Ref<qv::ScrollView> scroll;
  bool LerpV = true;  // until the first scroll position has been set

  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<ScrollMain, qv::Component>& f) { f.Add("LerpV", &ScrollMain::LerpV); }
};
