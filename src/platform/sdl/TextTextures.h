#pragma once

#include <map>
#include <string>
#include <tuple>

#include <SDL.h>

typedef struct _TTF_Font TTF_Font;

namespace qv {

// Label texts rendered by SDL2_ttf, kept per text, size, wrap width, alignment and colour until they
// go undrawn for a while: most labels change seldom, and a counting score makes a new texture only
// per new number. Texts are rendered in their colour (SDL's software renderer blends a tinted
// picture several times slower than a plain one), or in white to be tinted when drawn.
class TextTextures {
 public:
  // The game's font: DejaVu Sans Bold from Debian's fonts-dejavu-core.
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  enum class Align { Left, Center, Right };

  struct Text {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long lastUsed = 0;
  };

  explicit TextTextures(SDL_Renderer* renderer);
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  // The text at `pixelSize`, its lines broken to fit `wrapPixels` (0: only at newlines) and lined
  // up within the block by `align`; null for empty text or without the font (logged once).
  // `color`: the glyphs' colour (its alpha is not used).
  const Text* Get(const std::string& text, int pixelSize, int wrapPixels, Align align,
                  SDL_Color color = {255, 255, 255, 255});

  // Called once per frame: forgets texts that have not been drawn for a while.
  void EndFrame();

 private:
  using Key = std::tuple<std::string, int, int, Align, Uint32>;

  SDL_Renderer* renderer_;
  bool started_ = false;
  TTF_Font* font_ = nullptr;
  std::map<Key, Text> texts_;
  long frame_ = 0;
};

}  // namespace qv
