#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace boards {

// The largest replay the server takes: 900 s of a finger moving every frame is about 1.5 MB.
inline constexpr std::size_t kMaxReplayBytes = 2 * 1024 * 1024;

// The verifier's side (`quorvex-boards verify`, one process per run): reads a replay's JSON from
// `in`, plays it headless from a new player's store with only the scripted services, and writes one
// JSON line to `out`: {"ended", "won", "score", "coins", "wave", "time", "frames"} when it was
// played, {"error"} when it was refused (status 2) or could not be set up (status 1).
int CheckReplay(std::istream& in, std::ostream& out);

// Sets up the engine for CheckReplay: the game's content and configuration, and services that
// answer nothing and reach neither the network nor the data folder. False with the reason.
bool PrepareVerifier(std::string& error);

}  // namespace boards
