#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace qv {

class GameObject;
class ParticleSystem;
class Sprite;

// One sprite quad of the frame: the sprite's size times the object's world scale, centred on its
// world position and turned by its world rotation.
struct SpriteDraw {
  const Sprite* sprite = nullptr;
  Vector3 position;
  float rotation = 0;  // degrees, counter-clockwise
  Vector3 scale{1, 1, 1};
  Color color;
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;
  float flash = 0;  // 0 to 1, a white silhouette over the sprite
};

// What draws the frame (the desktop's window); headless runs have none. The RenderSystem calls
// BeginFrame, then DrawSprite and DrawParticles back to front, then EndFrame.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void BeginFrame(const CameraView& view, Color background) = 0;
  virtual void DrawSprite(const SpriteDraw& draw) = 0;
  virtual void DrawParticles(const ParticleSystem& system) = 0;
  // Makes ready, and keeps, what drawing `sprite` at `worldScale` times its size will need, so
  // the frame that first shows it does not wait for it.
  virtual void Prepare(const Sprite& sprite, float worldScale) = 0;
  // The same for the interface images below `root`, hidden ones included, at the size their
  // canvas lays them out at (RenderSystem::PrepareCanvasImages). Renderers that draw no canvases
  // have nothing to make.
  virtual void PrepareCanvasImages(const GameObject& root) { (void)root; }
  virtual void EndFrame() = 0;
  // Writes the last finished frame as a PNG file; false (and a log line) when it cannot.
  virtual bool CaptureToFile(const std::string& path) = 0;
};

}  // namespace qv
