/*
 * Works out layout on demand by walking the parent chain, with nothing cached, so a changed anchor
 * or transform counts from the next query. RectOf climbs to the layout root and applies RectIn
 * once per level on the way back. LocalToCanvasOf carries a point up one ToParent step at a time,
 * and CanvasToLocalOf undoes those steps from the root down. The anchored position has no storage
 * of its own here: it is read from and written to the transform, also when content is loaded.
 */
#include "platform/ui/RectTransform.h"

#include <limits>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace qv {
namespace {

// These defaults stretch over the whole parent, unlike a fresh RectTransform, which is a centred
// 100 by 100.
struct Anchoring {
  Vector2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
};

Anchoring AnchoringOf(const GameObject& go) {
  if (const auto* rt = go.GetComponent<RectTransform>()) return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta};
  return {};
}

// Outside any canvas an object is laid out as if under a screen-filling canvas.
Rect CanvasRect(const Canvas* canvas) {
  const Vector2 size = canvas ? canvas->size() : Canvas::SizeFor(Canvas::kReferenceResolution);
  return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
}

// Every upward walk stops here. A canvas nested under another object is a root too, so nothing is
// resolved past it.
bool IsLayoutRoot(const GameObject& go) { return go.GetComponent<Canvas>() || !go.transform()->parent(); }

// The object must have a parent, so callers test IsLayoutRoot first.
const GameObject& ParentOf(const GameObject& go) { return *go.transform()->parent()->gameObject(); }

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Where the pivot sits in the parent's space.
Vector2 PivotInParent(const GameObject& go) { return RectTransform::ToParent(go, RectTransform::RectOf(ParentOf(go)), {0, 0}); }

}  // namespace

Vector2 RectTransform::anchoredPosition() const { return transform()->localPosition(); }

void RectTransform::SetAnchoredPosition(Vector2 p) {
  // The depth is carried over, since only x and y belong to the layout.
  const Vector3 local = transform()->localPosition();
  transform()->SetLocalPosition({p.x, p.y, local.z});
}

Rect RectTransform::RectIn(const GameObject& child, const Rect& parentRect) {
  const Anchoring a = AnchoringOf(child);
  // With a parent 800 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 800 * 0.5
  // + 20 = 420; a pivot of 0.5 then puts the left edge at -210.
  const Vector2 size = Mul(parentRect.size(), a.anchorMax - a.anchorMin) + a.sizeDelta;
  return {-a.pivot.x * size.x, -a.pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::ToParent(const GameObject& child, const Rect& parentRect, Vector2 local) {
  const Anchoring a = AnchoringOf(child);
  // Between spread anchors the pivot picks the reference point: anchors 0.2 and 0.6 with pivot 0.5
  // give 0.4 of the parent's size.
  const Vector2 anchor = a.anchorMin + Mul(a.anchorMax - a.anchorMin, a.pivot);
  const Transform& t = *child.transform();
  const Vector2 pivot = parentRect.min() + Mul(parentRect.size(), anchor) + Vector2(t.localPosition());
  // Scale comes first, then rotation, then the shift to the pivot; CanvasToLocalOf must undo them
  // in the opposite order.
  return pivot + Vector2(RotateZ(Vector3::Scale(local, t.localScale()), t.localRotation()));
}

Rect RectTransform::RectOf(const GameObject& go) {
  if (IsLayoutRoot(go)) return CanvasRect(go.GetComponent<Canvas>());
  return RectIn(go, RectOf(ParentOf(go)));
}

Vector2 RectTransform::LocalToCanvasOf(const GameObject& go, Vector2 local) {
  if (IsLayoutRoot(go)) return local;
  return LocalToCanvasOf(ParentOf(go), ToParent(go, RectOf(ParentOf(go)), local));
}

Vector2 RectTransform::CanvasToLocalOf(const GameObject& go, Vector2 canvasPoint) {
  if (IsLayoutRoot(go)) return canvasPoint;
  const Transform& t = *go.transform();
  const Vector3 scale = t.localScale();
  // A flattened object has no inside; nothing maps into it.
  if (scale.x == 0 || scale.y == 0) return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  // The point is first brought into the parent's space, because this object's position, turn and
  // scale are relative to it.
  const Vector2 inParent = CanvasToLocalOf(ParentOf(go), canvasPoint);
  const Vector2 turned = RotateZ(inParent - PivotInParent(go), -t.localRotation());
  return {turned.x / scale.x, turned.y / scale.y};
}

void RectTransform::GetCanvasCorners(Vector2 (&corners)[4]) const {
  const Rect r = rect();
  corners[0] = LocalToCanvas(r.min());
  corners[1] = LocalToCanvas({r.x, r.y + r.height});
  corners[2] = LocalToCanvas(r.max());
  corners[3] = LocalToCanvas({r.x + r.width, r.y});
}

namespace {

// Content writes the anchored position like any field; it lives in the transform.
struct AnchoredPositionField final : FieldBase<Component> {
  AnchoredPositionField() : FieldBase<Component>("anchoredPosition") {}
  bool Read(Component& owner, const json& value, LoadContext& ctx) const override {
    Vector2 p;
    // A value that cannot be read leaves the transform untouched.
    if (!FieldCodec<Vector2>::Read(value, p, ctx)) return false;
    static_cast<RectTransform&>(owner).SetAnchoredPosition(p);
    return true;
  }
  json Write(const Component& owner) const override {
    return FieldCodec<Vector2>::Write(static_cast<const RectTransform&>(owner).anchoredPosition());
  }
  // Instantiate copies the transform itself (and calls this before the copy has an object).
  void Copy(const Component&, Component&) const override {}
  // Two plain numbers hold no references to remap.
  void Remap(Component&, const RefRemap&) const override {}
};

}  // namespace

void RectTransform::Fields(FieldList<RectTransform, Component>& f) {
  f.Add("anchorMin", &RectTransform::anchorMin)
      .Add("anchorMax", &RectTransform::anchorMax)
      .Add("pivot", &RectTransform::pivot)
      .Add("sizeDelta", &RectTransform::sizeDelta);
  // This field has no data member to point at, so it is appended as an object of its own. Its
  // casts to RectTransform hold because it is added to this list.
  f.fields().push_back(std::make_unique<AnchoredPositionField>());
}

static const RegisterComponent<RectTransform> registered("RectTransform");

}  // namespace qv
