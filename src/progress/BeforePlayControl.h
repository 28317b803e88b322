#pragma once

#include "platform/core/GameObject.h"

// Switches the pre-play panel between its pre-play view and its shop view.
class BeforePlayControl : public qv::Component {
 public:
  qv::Ref<qv::GameObject> BeforePlayObj;
  qv::Ref<qv::GameObject> ShopObj;

  void BP_ShowShop();
  void BP_ShowBeforePanel();

  static void Fields(qv::FieldList<BeforePlayControl, qv::Component>& f) {
    f.Add("BeforePlayObj", &BeforePlayControl::BeforePlayObj)
        .Add("ShopObj", &BeforePlayControl::ShopObj)
        .Handler<&BeforePlayControl::BP_ShowShop>("BP_ShowShop")
        .Handler<&BeforePlayControl::BP_ShowBeforePanel>("BP_ShowBeforePanel");
  }
};
