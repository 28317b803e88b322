#include "menus/EditorGrid.h"

#include <cmath>

static const qv::RegisterComponent<EditorGrid> registered("EditorGrid");

namespace {

// Halves go to the even neighbour: 2.5 cells snap to 2, -2.5 to -2.
float Snap(float value, float cell) { return std::nearbyint(value / cell) * cell; }

}  // namespace

void EditorGrid::Update() {
  // A grid without a step would put the object at no position at all (0/0).
  if (!(cell_size > 0)) return;
  const qv::Vector3 p = transform()->position();
  x = Snap(p.x, cell_size);
  y = Snap(p.y, cell_size);
  z = p.z;
  transform()->SetPosition({x, y, z});
}
