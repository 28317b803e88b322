#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

// The loading screen: waits one second of scaled time, filling its bar, then opens the scene whose
// build index is stored under "ScenesIDLoad".
class Loading : public qv::Component {
 public:
  static constexpr float kWait = 1.0f;

  qv::Ref<qv::Image> progressBar;  // filled from 0 to 1 over the wait; may be unset

  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<Loading, qv::Component>& f) { f.Add("progressBar", &Loading::progressBar); }

 private:
  qv::Routine LoadAfterWait();

  float waited_ = 0;
};
