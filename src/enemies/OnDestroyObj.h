#pragma once

#include "platform/core/GameObject.h"

// A sweeper: whatever enters its trigger area is taken out of play through the pool.
class OnDestroyObj : public qv::Component {
 public:
  void OnTriggerEnter2D(qv::Collider2D& other) override;
};
