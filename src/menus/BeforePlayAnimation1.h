#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

// Opens and closes the pre-play panel through its animator's "Running" switch.
class BeforePlayAnimation1 : public qv::Component {
 public:
  qv::Ref<qv::Animator> BeforeStartAnimator;

  void Start() override;
  void Show();
  void Hide();

  static void Fields(qv::FieldList<BeforePlayAnimation1, qv::Component>& f) {
    f.Add("BeforeStartAnimator", &BeforePlayAnimation1::BeforeStartAnimator)
        .Handler<&BeforePlayAnimation1::Show>("Show")
        .Handler<&BeforePlayAnimation1::Hide>("Hide");
  }
};
