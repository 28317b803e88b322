#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/render/Renderer.h"
#include "platform/sdl/CanvasPainter.h"
#include "platform/sdl/PlayArea.h"
#include "platform/sdl/SpriteTextures.h"
#include "platform/sdl/TextTextures.h"

namespace qv {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Draws the game with an SDL renderer (the window's, or a software one over a surface). A frame
// is drawn into a texture of the play area's size: the sprites and particle systems in the order
// the render system hands them, then the canvases; the texture is then shown
// letterboxed in the renderer's output. The texture keeps the finished frame for captures.
class SdlRenderer final : public Renderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Fits the play area into the renderer's output and gives Screen its size; before each frame,
  // so input and layout of the frame see the window as it is.
  const PlayArea& Layout();
  const PlayArea& playArea() const { return area_; }

  void BeginFrame(const CameraView& view, Color background) override;
  void DrawSprite(const SpriteDraw& draw) override;
  void DrawParticles(const ParticleSystem& system) override;
  void Prepare(const Sprite& sprite, float worldScale) override;
  void PrepareCanvasImages(const GameObject& root) override;
  void EndFrame() override;
  bool CaptureToFile(const std::string& path) override;

  // The last finished frame of the play area, or null before the first.
  SurfacePtr ReadFrame();
  long framesPresented() const { return framesPresented_; }

 private:

  SDL_Renderer* renderer_;
  const bool software_;  // SDL's software renderer: sprites drawn from fitted copies
  SpriteTextures sprites_;
  TextTextures texts_;
  CanvasPainter canvases_;
  PlayArea area_;
  SDL_Texture* frame_ = nullptr;
  int frameWidth_ = 0, frameHeight_ = 0;
  CameraView view_;
  long framesPresented_ = 0;
};

}  // namespace qv
