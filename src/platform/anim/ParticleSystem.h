#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace qv {

// A start value drawn per particle between min and max (both included); content writes a number
// for a fixed value or [min, max].
struct ParticleRange {
  float min = 0;
  float max = 0;
  ParticleRange() = default;
  ParticleRange(float value) : min(value), max(value) {}  // NOLINT: a fixed value reads as a number
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

template <>
struct FieldCodec<ParticleRange> {
  static bool Read(const json& v, ParticleRange& out, LoadContext& ctx);
  static json Write(const ParticleRange& r);
  static void Remap(ParticleRange&, const RefRemap&) {}
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 30;
  static void Fields(FieldList<ParticleBurst>& f) { f.Add("time", &ParticleBurst::time).Add("count", &ParticleBurst::count); }
};

struct ParticleEmission {
  float rateOverTime = 10;  // particles per second while playing
  std::vector<ParticleBurst> bursts;
  static void Fields(FieldList<ParticleEmission>& f) {
    f.Add("rateOverTime", &ParticleEmission::rateOverTime).Add("bursts", &ParticleEmission::bursts);
  }
};

// Circle: born anywhere inside the radius, flying outwards from the centre. Cone: born along a
// line of twice the radius across the object's up axis, flying up within `angle` degrees of it.
enum class ParticleShapeType { Circle, Cone };

template <>
struct FieldCodec<ParticleShapeType> {
  static bool Read(const json& v, ParticleShapeType& out, LoadContext& ctx);
  static json Write(ParticleShapeType t) { return t == ParticleShapeType::Circle ? "circle" : "cone"; }
  static void Remap(ParticleShapeType&, const RefRemap&) {}
};

struct ParticleShape {
  ParticleShapeType type = ParticleShapeType::Cone;
  float radius = 1;
  float angle = 25;
  static void Fields(FieldList<ParticleShape>& f) {
    f.Add("type", &ParticleShape::type).Add("radius", &ParticleShape::radius).Add("angle", &ParticleShape::angle);
  }
};

// Local: particles move with the object (positions relative to it). World: once born they stay
// where the world puts them.
enum class ParticleSimulationSpace { Local, World };

template <>
struct FieldCodec<ParticleSimulationSpace> {
  static bool Read(const json& v, ParticleSimulationSpace& out, LoadContext& ctx);
  static json Write(ParticleSimulationSpace s) { return s == ParticleSimulationSpace::Local ? "local" : "world"; }
  static void Remap(ParticleSimulationSpace&, const RefRemap&) {}
};

struct Particle {
  Vector3 position;  // in the system's simulation space
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;
};

// Emits and moves particles; drawing them is the renderer's job (particles()). Cosmetic draws come
// from VisualRandom, so an effect never changes the game's random sequence.
class ParticleSystem : public Component {
 public:
  static constexpr float kGravity = 9.81f;  // world units per second², times gravityModifier

  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;  // plays on every activation
  ParticleRange startLifetime = 5;
  ParticleRange startSpeed = 5;
  ParticleRange startSize = 1;
  Color startColor = Color::white();
  float gravityModifier = 0;
  ParticleEmission emission;
  ParticleShape shape;
  int maxParticles = 1000;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  bool useUnscaledTime = false;
  // What each particle shows, startSize units across; null draws a round dot.
  std::shared_ptr<Sprite> sprite;
  // Drawn over the sprites of this sortingOrder and under those above it.
  int sortingOrder = 12;

  static void Fields(FieldList<ParticleSystem, Component>& f);

  // Starts a cycle from its beginning unless one is under way; live particles are kept.
  void Play();
  // Ends emission; the live particles finish their lives.
  void Stop();
  // Removes every live particle; emission carries on if playing.
  void Clear();

  bool isPlaying() const { return playing_; }
  // Not emitting and no particle left: the effect is over.
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool IsAlive() const { return !isStopped(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  void Advance(float deltaTime);
  // Emission over the cycle time [from, to): the rate's share and the bursts that fall inside.
  void EmitBetween(float from, float to);
  void Emit(int count);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0;
  float rateDebt_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace qv
