#pragma once

#include <iosfwd>
#include <string>

// Runs a scenario file: a JSON list of steps played against the headless game (docs/scenarios.md).
// Writes what the steps print to `out`, one JSON object per line, and errors to the log. Returns
// 0 when every step ran and every expectation held, 1 when an expectation failed, 2 when the
// script itself is wrong.
int RunScenario(const std::string& path, float defaultFrameTime, std::ostream& out);
