#pragma once

#include <string>

// The fixed frame time of the headless runs, scenarios and replays. Below a millisecond a run of
// any length takes more frames than anyone waits for (a day of play at 1e-30 s a frame never ends),
// and a frame time that small is no game's anyway.
namespace FrameTime {

inline constexpr double kShortest = 0.001;
inline constexpr double kLongest = 1;
inline const std::string kRange = "at least 0.001 and at most 1 second";

inline bool Valid(double seconds) { return seconds >= kShortest && seconds <= kLongest; }

}  // namespace FrameTime
