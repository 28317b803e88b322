#pragma once

#include "platform/core/GameObject.h"

// Holds a routine that takes its own object out of play through the pool.
class CoinCollectDestroy : public qv::Component {
 public:
  qv::Routine Destroy();
};
