#pragma once

#include <string>

#include "support/ServerProgram.h"

// The board server (quorvex-boards) for one test, keeping its database in `dataDir`.
class BoardServerProcess : public ServerProgram {
 public:
  explicit BoardServerProcess(const std::string& dataDir, int workers = 1)
      : ServerProgram(QV_BOARDS, {"--data-dir", dataDir, "--workers", std::to_string(workers)}) {}
};
