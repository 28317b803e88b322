/*
 * Builds ad overlays out of game objects and UI components. A canvas is the root, rectangles hang
 * below it, and pictures and labels are components added to those rectangles. MakeButton puts the
 * other helpers together into one clickable piece.
 */
#include "platform/services/ads/AdLayout.h"

#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace qv::adlayout {

// Because a scene change does not remove this root, whoever makes it must destroy it.
GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  DontDestroyOnLoad(go);
  return go;
}

// `size` is added to the area between the anchors. With equal anchors it is the size itself; with
// anchors {0, 0} and {1, 0}, a size of {0, 170} spans the parent's width and is 170 high.
GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin,
                     Vector2 anchorMax, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return go;
}

GameObject* MakeFill(const std::string& name, Transform* parent) {
  return MakeRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

Image* AddImage(GameObject* go, const std::string& sprite, Color color) {
  auto* image = go->AddComponent<Image>();
  // An empty name skips the lookup and leaves the image without a sprite, as a backdrop of plain
  // colour wants.
  if (!sprite.empty()) image->SetSprite(Sprite::Find(sprite));
  image->SetColor(color);
  return image;
}

Label* AddLabel(GameObject* go, const std::string& text, int fontSize, Color color) {
  auto* label = go->AddComponent<Label>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  return label;
}

// The picture sits on the button's own object and the caption on a child that fills it, so the
// text follows the button's size. A caller that wants other anchors changes them afterwards and
// sets the position again.
Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                   const std::string& caption, std::function<void()> onClick) {
  const Vector2 centre{0.5f, 0.5f};
  GameObject* go = MakeRect(name, parent, centre, centre, position, size);
  AddImage(go, "ads_button");
  auto* button = go->AddComponent<Button>();
  button->onClick.AddListener(std::move(onClick));
  AddLabel(MakeFill("Text", go->transform()), caption, 52, Color{0.12f, 0.12f, 0.16f, 1});
  return button;
}

}  // namespace qv::adlayout
