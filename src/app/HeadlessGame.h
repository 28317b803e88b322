#pragma once

#include <iosfwd>
#include <string>

// Plays the game without a window: loads the scene (the first of the build order when empty),
// runs `seconds` of frames (until the game quits when 0) and reports what a player would read on
// the screen as it changes: one line per label whose text changed, sampled every quarter second.
// With `autoplay` the built-in pilot plays from there on as in the window (AutoplaySession).
int RunHeadless(const std::string& scene, double seconds, float frameTime, bool autoplay, std::ostream& out);
