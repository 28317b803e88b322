#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace qv {

class Button;
class GameObject;
class Image;
class Label;
class Transform;

// The pieces the local ad services build their overlays from. Overlays live on canvases of their
// own, above every canvas of the game, and outlast scene changes.
namespace adlayout {

inline constexpr int kBannerSortingOrder = 30000;
inline constexpr int kFullScreenSortingOrder = 31000;

// A root object with a canvas that survives scene changes.
GameObject* MakeCanvas(const std::string& name, int sortingOrder);
// A rectangle anchored between anchorMin and anchorMax of its parent, `position` from there.
GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin,
                     Vector2 anchorMax, Vector2 position, Vector2 size);
// A rectangle that fills its parent.
GameObject* MakeFill(const std::string& name, Transform* parent);
// A picture (a plain rectangle of `color` when the sprite is missing). It takes the pointer.
Image* AddImage(GameObject* go, const std::string& sprite, Color color = Color::white());
Label* AddLabel(GameObject* go, const std::string& text, int fontSize, Color color);
// A button with a picture and a caption, centred at `position` of its parent.
Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                   const std::string& caption, std::function<void()> onClick);

}  // namespace adlayout
}  // namespace qv
