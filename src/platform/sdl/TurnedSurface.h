#pragma once

#include <SDL.h>

namespace qv {

// A copy of an ARGB8888 picture stretched to `width` × `height`, mirrored as asked, then turned
// `degrees` counter-clockwise as seen on the screen, on a canvas just large enough to hold it (same
// centre), smoothly resampled. SDL's software renderer blits a picture of the right size several
// times faster than it stretches or turns one, so the software path draws sprites from such copies.
SDL_Surface* TurnedSurface(const SDL_Surface* upright, float width, float height, float degrees, bool flipX,
                           bool flipY);

}  // namespace qv
