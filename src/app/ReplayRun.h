#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// Plays `scene` headless with the autopilot from a new player's store and writes what the finger
// did to the replay file at `path`. Exit status for main: 0 written, 1 failed.
int RecordAutoplay(const std::string& scene, uint64_t seed, float frameTime, const std::string& path, std::ostream& out);
// Plays the replay at `path` headless from a new player's store; 0 when it ends as recorded,
// 1 when it ends otherwise, 2 when the file is refused.
int PlayReplay(const std::string& path, std::ostream& out);
