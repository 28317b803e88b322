/*
 * Spawns and moves the particles of one effect. Advance first ages and moves the live particles,
 * then runs the emission clock over the frame and hands each stretch of it to EmitBetween, which
 * turns rate and bursts into a count for Emit. Stop ends only the emission, so particles in flight
 * live on until their lifetime is over or they are cleared. The codecs translate the effect's
 * settings between JSON and their C++ types.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace qv {

static const RegisterComponent<ParticleSystem> registered("ParticleSystem");

namespace {

// Shorter cycles would spin the emission loop for nothing.
constexpr float kShortestCycle = 0.05f;

float Draw(const ParticleRange& r, RandomGenerator& rng) { return rng.Range(r.min, r.max); }

}  // namespace

// A plain number sets both ends: 2 reads as min 2, max 2. A pair goes into a local first, so a bad
// one such as [3, 1] leaves `out` as it was.
bool FieldCodec<ParticleRange>::Read(const json& v, ParticleRange& out, LoadContext& ctx) {
  if (v.is_number()) return FieldCodec<float>::Read(v, out.min, ctx) && FieldCodec<float>::Read(v, out.max, ctx);
  if (!v.is_array() || v.size() != 2) return ctx.Error("expected a number or [min, max]"), false;
  ParticleRange r;
  if (!FieldCodec<float>::Read(v[0], r.min, ctx) || !FieldCodec<float>::Read(v[1], r.max, ctx)) return false;
  if (r.min > r.max) return ctx.Error("[min, max] with min above max"), false;
  out = r;
  return true;
}

json FieldCodec<ParticleRange>::Write(const ParticleRange& r) {
  return r.min == r.max ? json(r.min) : json::array({r.min, r.max});
}

bool FieldCodec<ParticleShapeType>::Read(const json& v, ParticleShapeType& out, LoadContext& ctx) {
  if (v == "circle") {
    out = ParticleShapeType::Circle;
  } else if (v == "cone") {
    out = ParticleShapeType::Cone;
  } else {
    ctx.Error("expected \"circle\" or \"cone\"");
    return false;
  }
  return true;
}

bool FieldCodec<ParticleSimulationSpace>::Read(const json& v, ParticleSimulationSpace& out, LoadContext& ctx) {
  if (v == "local") {
    out = ParticleSimulationSpace::Local;
  } else if (v == "world") {
    out = ParticleSimulationSpace::World;
  } else {
    ctx.Error("expected \"local\" or \"world\"");
    return false;
  }
  return true;
}

void ParticleSystem::Fields(FieldList<ParticleSystem, Component>& f) {
  f.Add("duration", &ParticleSystem::duration)
      .Add("looping", &ParticleSystem::looping)
      .Add("playOnAwake", &ParticleSystem::playOnAwake)
      .Add("startLifetime", &ParticleSystem::startLifetime)
      .Add("startSpeed", &ParticleSystem::startSpeed)
      .Add("startSize", &ParticleSystem::startSize)
      .Add("startColor", &ParticleSystem::startColor)
      .Add("gravityModifier", &ParticleSystem::gravityModifier)
      .Add("emission", &ParticleSystem::emission)
      .Add("shape", &ParticleSystem::shape)
      .Add("maxParticles", &ParticleSystem::maxParticles)
      .Add("simulationSpace", &ParticleSystem::simulationSpace)
      .Add("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Add("sprite", &ParticleSystem::sprite)
      .Add("sortingOrder", &ParticleSystem::sortingOrder);
}

void ParticleSystem::OnEnable() {
  AnimationSystem::Get().Add(this);
  if (playOnAwake) Play();
}

// A hidden effect holds no particles; shown again it starts afresh.
void ParticleSystem::OnDisable() {
  AnimationSystem::Get().Remove(this);
  playing_ = false;
  particles_.clear();
}

// Does nothing during a running cycle. After Stop or a finished cycle it restarts the clock and
// drops any fraction of a particle still owed.
void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  rateDebt_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Advance(float deltaTime) {
  if (!playing_ && particles_.empty()) return;
  const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : deltaTime;

  Vector3 gravity{0, -kGravity * gravityModifier, 0};
  // Local particles are kept in the object's own axes, so gravity is turned back by the object's
  // rotation to keep pointing down in the world.
  if (simulationSpace == ParticleSimulationSpace::Local) gravity = RotateZ(gravity, -transform()->rotation());
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so `i` stays put and that one is aged next. The order of
      // the particles isn't kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (!playing_) return;
  const float cycle = std::max(duration, kShortestCycle);
  float remaining = dt;
  // Splits the frame at cycle ends. With a looping 1 s cycle, time_ 0.75 and dt 0.5, it emits for
  // 0.75 to 1 and then for 0 to 0.25. Without looping, the time past the end is dropped.
  for (;;) {
    const float end = time_ + remaining;
    if (end < cycle) {
      EmitBetween(time_, end);
      time_ = end;
      return;
    }
    EmitBetween(time_, cycle);
    remaining = end - cycle;
    if (!looping) {
      time_ = cycle;
      playing_ = false;
      return;
    }
    time_ = 0;
  }
}

void ParticleSystem::EmitBetween(float from, float to) {
  // Carries fractions over: at 10 per second, 0.25 s owes 2.5, spawns 2 and keeps 0.5. The cap
  // stops a long frame from piling up more than the effect can hold.
  rateDebt_ = std::min(rateDebt_ + std::max(0.0f, emission.rateOverTime) * (to - from),
                       static_cast<float>(std::max(maxParticles, 0)) + 1.0f);
  int count = static_cast<int>(rateDebt_);
  rateDebt_ -= static_cast<float>(count);
  for (const ParticleBurst& b : emission.bursts)
    if (b.time >= from && b.time < to) count += std::max(b.count, 0);
  Emit(count);
}

void ParticleSystem::Emit(int count) {
  // With 100 allowed and 95 alive, a request for 10 spawns 5; the other 5 are not made up later.
  count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  RandomGenerator& rng = VisualRandom();
  const Transform* tr = transform();
  const float worldRotation = tr->rotation();
  for (int i = 0; i < count; ++i) {
    Vector3 offset;
    Vector3 direction;
    if (shape.type == ParticleShapeType::Circle) {
      const float angle = rng.Range(0.0f, 2.0f * Mathf::PI);
      direction = {std::cos(angle), std::sin(angle), 0};
      // The square root spreads points evenly over the disc: a quarter of the area lies within
      // half the radius, and a draw of 0.25 gives 0.5.
      offset = direction * (std::sqrt(rng.value()) * shape.radius);
    } else {
      offset = {rng.Range(-shape.radius, shape.radius), 0, 0};
      direction = RotateZ(Vector3::up(), rng.Range(-shape.angle, shape.angle));
    }
    Particle p;
    p.velocity = direction * Draw(startSpeed, rng);
    p.position = offset;
    // World particles take on the object's place and rotation once, at birth, and don't follow it
    // afterwards.
    if (simulationSpace == ParticleSimulationSpace::World) {
      p.position = tr->TransformPoint(offset);
      p.velocity = RotateZ(p.velocity, worldRotation);
    }
    p.lifetime = Draw(startLifetime, rng);
    p.size = Draw(startSize, rng);
    p.color = startColor;
    particles_.push_back(p);
  }
}

}  // namespace qv
