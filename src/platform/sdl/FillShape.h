#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace qv {

class Image;

// The part of an image's rectangle that it shows, as a triangle fan in the rectangle's space: the
// first point is the hub, each next pair of points closes a triangle with it. Empty when nothing
// shows. A radial fill sweeps in the rectangle's stretched square, so a quarter always ends on a
// corner, whatever the rectangle's shape. Written into `fan`, whose room is kept from frame to frame.
void FillShape(const Image& image, const Rect& rect, std::vector<Vector2>& fan);

}  // namespace qv
