#pragma once

#include <SDL.h>

#include <limits>

namespace qv {

// A copy of an ARGB8888 picture stretched to `width` × `height`, mirrored as asked, then turned
// `degrees` counter-clockwise as seen on the screen, on a canvas just large enough to hold it (same
// centre), smoothly resampled. SDL's software renderer blits a picture of the right size several
// times faster than it stretches or turns one, so the software path draws sprites from such copies.
// A canvas never wider than what can show: with `contentRadius` (ContentRadius of `upright`) a
// turned copy is at most that circle's size instead of the turned rectangle's.
SDL_Surface* TurnedSurface(const SDL_Surface* upright, float width, float height, float degrees, bool flipX,
                           bool flipY, float contentRadius = std::numeric_limits<float>::infinity());

// How far from the picture's centre its visible pixels reach, in its own pixels.
float ContentRadius(const SDL_Surface* picture);

}  // namespace qv
