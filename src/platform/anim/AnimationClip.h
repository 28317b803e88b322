#pragma once

#include <string>
#include <vector>

namespace qv {

// What a curve drives on its target object. Positions, rotation and scale are local; the colour
// channels go through the target's Tintable components; Flash is the white flash of its sprite
// renderers; Active is the target's SetActive.
enum class AnimatedProperty {
  PositionX,
  PositionY,
  PositionZ,
  Rotation,
  ScaleX,
  ScaleY,
  ScaleZ,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Flash,
  Active,
};

struct AnimationKey {
  float time = 0;
  float value = 0;
};

// Keys in ascending time. Values are interpolated linearly between keys, except Active, which
// holds each key's value until the next one; before the first key and after the last the nearest
// key's value holds.
struct AnimationCurve {
  std::string target;  // "" is the animated object itself, "Child/Sub" a descendant
  AnimatedProperty property = AnimatedProperty::PositionX;
  std::vector<AnimationKey> keys;

  float Evaluate(float time) const;
};

// A name delivered to the components of the animated object when the clip's time passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string name;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;
};

}  // namespace qv
