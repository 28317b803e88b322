#pragma once

#include <string>

// The game in a browser page: the window's game on the page's canvas, its frames called by the
// browser, one per display frame. Does not come back: main's stack is left to the browser's loop.
// With `autoplay` the pilot flies the ship in battle (the menus are still tapped by hand) and each
// level's end is written to the console as a line starting "autoplay:".
void RunWeb(const std::string& scene, bool autoplay);
