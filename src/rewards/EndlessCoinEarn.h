#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

// Shows the coins an endless run earns: a tenth of the coins picked up.
class EndlessCoinEarn : public qv::Component {
 public:
  qv::Ref<qv::Label> CoinsEarnText;
  int coinint = 0;

  void OnEnable() override;

  static void Fields(qv::FieldList<EndlessCoinEarn, qv::Component>& f) {
    f.Add("CoinsEarnText", &EndlessCoinEarn::CoinsEarnText);
  }
};
