/*
 * Samples an animation curve at a given time.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace qv {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  // Finds the first key strictly later than time, so a.time <= time < b.time below and the divisor
  // is never zero, even with duplicate key times.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const AnimationKey& a = *(next - 1);
  if (property == AnimatedProperty::Active) return a.value;
  const AnimationKey& b = *next;
  return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

}  // namespace qv
