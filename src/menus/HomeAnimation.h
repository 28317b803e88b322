#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

// Opens and closes the settings popup through its animator's "Running" switch.
class HomeAnimation : public qv::Component {
 public:
  qv::Ref<qv::Animator> HomeAnimator;

  void Start() override;
  void Show();
  void Hide();

  static void Fields(qv::FieldList<HomeAnimation, qv::Component>& f) {
    f.Add("HomeAnimator", &HomeAnimation::HomeAnimator)
        .Handler<&HomeAnimation::Show>("Show")
        .Handler<&HomeAnimation::Hide>("Hide");
  }
};
