#pragma once

#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace qv {

// Label texts rendered by SDL2_ttf in white (the label's colour is applied when drawn), kept per
// text, size, wrap width and alignment until they go undrawn for a while: most labels change
// seldom, and a counting score makes a new texture only per new number.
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
  const Text* Get(const std::string& text, int pixelSize, int wrapPixels, Align align);

  // Called once per frame: forgets texts that have not been drawn for a while.
  void EndFrame();

 private:
  using Key = std::tuple<std::string, int, int, Align>;

  SDL_Renderer* renderer_;
  bool started_ = false;
  TTF_Font* font_ = nullptr;
  std::map<Key, Text> texts_;
  long frame_ = 0;
};

}  // namespace qv
