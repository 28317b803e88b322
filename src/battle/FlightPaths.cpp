/*
 * Turns a curve name, an entry side, a depth and a list of slots into the point objects a
 * SpawnChicken follows. Awake goes through the spawner's seven paths and asks Points for those
 * that are empty and have a slot. Points takes control points from the curve table, mirrors them
 * if needed, adds the slot and has Smooth sample a spline through them. CheckParameters reports
 * bad settings, while the building code itself just yields no points for them.
 */
#include "battle/FlightPaths.h"

#include <cmath>
#include <map>

#include "battle/SpawnChicken.h"

using qv::GameObject;
using qv::Vector2;

static const qv::RegisterComponent<FlightPaths> registered("FlightPaths");

namespace {

// Just off screen: the camera shows x within ±2.81 and y within ±5.
constexpr float kSide = 3.6f;
constexpr float kTop = 5.8f;
// The longest straight piece of a built path.
constexpr float kStep = 0.4f;

// The controls leave out the slot, which Points appends; a null function marks the straight drop.
struct Curve {
  const char* name;
  std::vector<Vector2> (*controls)(float d);  // coming in from the left; d is the depth
};

const Curve kCurves[] = {
    {"arc", [](float d) -> std::vector<Vector2> {
       // With d = 1 the bow enters at (-3.6, 3.8), bottoms out at (-0.6, 1) and leaves for the
       // slot from (1.9, 2).
       return {{-kSide, d + 2.8f}, {-2.2f, d + 0.9f}, {-0.6f, d}, {1.0f, d + 0.2f}, {1.9f, d + 1.0f}};
     }},
    {"swoop", [](float d) -> std::vector<Vector2> {
       return {{-1.8f, kTop}, {-2.1f, 3.2f}, {-1.3f, d + 0.4f}, {0, d}, {1.3f, d + 0.4f}, {2.1f, d + 1.8f}};
     }},
    {"loop", [](float d) -> std::vector<Vector2> {
       // The third to seventh points run round a circle of radius 1 about (0, d + 1), ending 0.1
       // above where it began.
       return {{-kSide, d + 0.6f}, {-1.4f, d + 0.3f}, {0, d},       {1.0f, d + 1.0f},
               {0, d + 2.0f},      {-1.0f, d + 1.0f}, {0, d + 0.1f}, {1.4f, d + 0.6f}};
     }},
    {"snake", [](float d) -> std::vector<Vector2> {
       // The first four heights are fixed; depth moves just the last two points.
       return {{-1.8f, kTop}, {1.5f, 4.8f}, {-1.5f, 3.6f}, {1.5f, 2.4f}, {-1.0f, d + 0.4f}, {0.6f, d}};
     }},
    {"hook", [](float d) -> std::vector<Vector2> {
       return {{-1.2f, kTop}, {-1.2f, d + 1.2f}, {-0.7f, d + 0.2f}, {0.2f, d}, {1.0f, d + 0.6f}};
     }},
    {"drop", nullptr},  // from straight above the slot
};

const Curve* FindCurve(const std::string& name) {
  for (const Curve& c : kCurves)
    if (name == c.name) return &c;
  return nullptr;
}

// A centripetal Catmull-Rom point between p1 and p2 (t from 0 to 1): it neither overshoots nor
// loops where the control points are spaced unevenly.
Vector2 CatmullRom(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
  // Knots are spaced by the square root of the distance; the 1e-3 floor keeps mix from dividing by
  // zero when two control points coincide.
  auto knot = [](Vector2 a, Vector2 b) { return std::max(std::sqrt(Vector2::Distance(a, b)), 1e-3f); };
  const float t1 = knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  const float u = t1 + (t2 - t1) * t;
  auto mix = [](Vector2 a, Vector2 b, float ta, float tb, float x) { return a * ((tb - x) / (tb - ta)) + b * ((x - ta) / (tb - ta)); };
  // u lies between t1 and t2, so a1 and a3 extend their lines beyond p1 and p2; the blends below
  // pull the result back onto the curve.
  const Vector2 a1 = mix(p0, p1, 0, t1, u), a2 = mix(p1, p2, t1, t2, u), a3 = mix(p2, p3, t2, t3, u);
  const Vector2 b1 = mix(a1, a2, 0, t2, u), b2 = mix(a2, a3, t1, t3, u);
  return mix(b1, b2, t1, t2, u);
}

// A smooth line through every control point, in pieces no longer than about kStep.
std::vector<Vector2> Smooth(const std::vector<Vector2>& c) {
  // Needs at least two points, since c[1] and c[last - 1] are read below.
  const size_t last = c.size() - 1;
  std::vector<Vector2> out;
  for (size_t j = 0; j < last; ++j) {
    // The ends have no outer neighbour, so one is made by reflecting the next point: ends at 0 and
    // 1 give -1.
    const Vector2 p0 = j > 0 ? c[j - 1] : c[0] * 2 - c[1];
    const Vector2 p3 = j + 2 <= last ? c[j + 2] : c[last] * 2 - c[last - 1];
    // Points 1.0 apart give ceil(2.5) = 3 pieces; coincident points still give one.
    const int pieces = std::max(1, static_cast<int>(std::ceil(Vector2::Distance(c[j], c[j + 1]) / kStep)));
    // k stops short of the end, because the next span starts with that same point; the last one is
    // added after the loop.
    for (int k = 0; k < pieces; ++k) out.push_back(CatmullRom(p0, c[j], c[j + 1], p3, static_cast<float>(k) / pieces));
  }
  out.push_back(c[last]);
  return out;
}

void CheckParameters(const FlightPaths& paths, std::vector<std::string>& faults) {
  if (paths.entry != "left" && paths.entry != "right")
    faults.push_back("entry \"" + paths.entry + "\" is neither \"left\" nor \"right\"");
  if (!FindCurve(paths.curve)) faults.push_back("no curve named \"" + paths.curve + "\" in the library");
  if (paths.slots.empty() || paths.slots.size() > 7)
    faults.push_back("slots has " + std::to_string(paths.slots.size()) + " entries; a spawner has paths 1 to 7");
  if (!paths.gameObject()->GetComponent<SpawnChicken>()) faults.push_back("no SpawnChicken on the object");
}

}  // namespace

void FlightPaths::Fields(qv::FieldList<FlightPaths, qv::Component>& f) {
  f.Add("entry", &FlightPaths::entry)
      .Add("curve", &FlightPaths::curve)
      .Add("depth", &FlightPaths::depth)
      .Add("slots", &FlightPaths::slots)
      .Rule<&CheckParameters>();
}

bool FlightPaths::Builds(int number) const {
  // With three slots, numbers 1 to 3 are built; slots past the seventh are ignored.
  return FindCurve(curve) && number >= 1 && number <= static_cast<int>(std::min<size_t>(slots.size(), 7));
}

std::vector<Vector2> FlightPaths::Points(int number) const {
  const Curve* c = FindCurve(curve);
  if (!c || !Builds(number)) return {};
  const Vector2 slot = slots[number - 1];
  // A drop uses neither depth nor entry.
  if (!c->controls) return {{slot.x, kTop}, slot};
  std::vector<Vector2> controls = c->controls(depth);
  // Mirrored before the slot is added, so the slots keep their places whichever side the enemies
  // enter from.
  if (entry == "right")
    for (Vector2& p : controls) p.x = -p.x;
  controls.push_back(slot);
  return Smooth(controls);
}

// The paths share their points while their curves run together, before each turns to its slot.
void FlightPaths::Awake() {
  auto* spawner = GetComponent<SpawnChicken>();
  if (!spawner) return;
  GameObject* holder = GameObject::Create(gameObject()->name() + " paths");
  // Keyed by exact coordinates. This works because the slot affects just the last two spans of a
  // curve; the earlier ones come out of the same arithmetic for each path and match to the bit.
  std::map<std::pair<float, float>, GameObject*> made;
  for (int number = 1; number <= 7; ++number) {
    SpawnChicken::Path& path = *spawner->PathNumber(number);
    if (!path.empty() || !Builds(number)) continue;
    for (Vector2 p : Points(number)) {
      // A first lookup inserts null, which the test below fills; a later path finds the object
      // already there.
      GameObject*& point = made[{p.x, p.y}];
      if (!point) {
        point = GameObject::Create("Point", holder->transform());
        point->transform()->SetPosition({p.x, p.y, 0});
      }
      path.emplace_back(point);
    }
  }
}
