#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace qv {

// A picture drawn by sprite renderers: the SVG file <sprite folder>/<name>.svg. Its size in world
// units is the SVG's width and height (plain or px numbers), else its viewBox, at 100 pixels per
// unit; a sprite is centred on its object.
class Sprite {
 public:
  static constexpr float kPixelsPerUnit = 100;

  Sprite(std::string name, std::string path, Vector2 size)
      : name_(std::move(name)), path_(std::move(path)), size_(size) {}

  // The sprite of that name, read once and shared; null when there is no such file or it does not
  // give its size (which is logged).
  static std::shared_ptr<Sprite> Find(std::string_view name);
  // Where Find looks: assets/sprites unless another folder is set (an empty one restores it).
  // Sprites already found stay valid; new look-ups read the new folder.
  static void SetFolder(std::string folder);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  Vector2 size() const { return size_; }

 private:
  std::string name_;
  std::string path_;
  Vector2 size_;
};

}  // namespace qv
