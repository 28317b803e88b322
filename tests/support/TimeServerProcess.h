#pragma once

#include <string>

#include "support/ServerProgram.h"

// The game's own time server (tools/timeserver) for one test; with `maxDescriptors` above 0 it may
// open no more descriptors than that.
class TimeServerProcess : public ServerProgram {
 public:
  explicit TimeServerProcess(rlim_t maxDescriptors = 0) : ServerProgram(QV_TIMESERVER, {}, maxDescriptors) {}

  // The time is asked for at the server's root; empty when the server did not start.
  std::string url() const {
    const std::string base = ServerProgram::url();
    return base.empty() ? base : base + "/";
  }
};
