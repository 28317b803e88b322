/*
 * Supplies small value types and scalar helpers for positions, colours and angles, computed in
 * float and without shared state. Vector2 and Vector3 convert into each other implicitly, so
 * either can be passed where the other is expected. Interpolation clamps its factor to 0..1 unless
 * the name says Unclamped. PingPong and DeltaAngle build on Repeat, which wraps a value into a
 * range.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  // Compares exactly, with no tolerance for rounding.
  constexpr bool operator==(const Vector2&) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const {
    float m = magnitude();
    // A vector too short to have a reliable direction gives zero instead of a division by almost
    // nothing.
    return m > 1e-5f ? *this / m : Vector2{};
  }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float m = d.magnitude();
    // Within reach the target itself is returned, so repeated steps end on it exactly and never
    // overshoot. The zero test also prevents a division by zero when maxDelta is negative. From
    // (0, 0) towards (3, 4) with maxDelta 1 the result is (0.6, 0.8).
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engines we mirror
  // Drops z without a cast: (1, 2, 5) passed through a Vector2 comes back as (1, 2, 0).
  constexpr operator Vector2() const { return {x, y}; }   // NOLINT

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3&) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  // A factor outside 0..1 extrapolates: 1.5 lands half the distance beyond b.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// A default Color is opaque white. Lerp blends all four channels alike, so halfway from white() to
// clear() is (0.5, 0.5, 0.5, 0.5), darker as well as more transparent.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color Lerp(Color x, Color y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// lo must not exceed hi; std::clamp is undefined otherwise.
inline constexpr float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline constexpr float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline constexpr int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Also works when a is above b: for 20, 10 and 15 it gives 0.5. Equal ends give 0 rather than a
// division by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// floor rounds down, so negative input wraps upwards: Repeat(-90, 360) is -90 + 360 = 270. The
// clamp catches results that rounding pushes just outside the range.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Rises to length and falls back over a period of twice the length: PingPong(5, 3) is 3 - |5 - 3|
// = 1.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // This curve is flat at both ends, so motion starts and stops gently: t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
// The shortest signed difference between two angles in degrees.
inline float DeltaAngle(float current, float target) {
  // Wrapping first makes full turns drop out: from 350 to 10 the difference -340 becomes 20, and
  // from 10 to 350 it is 340, returned as -20. A half turn comes out as +180.
  float d = Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
}  // namespace Mathf

// Rotates v about the screen axis by degrees (counter-clockwise positive).
inline Vector3 RotateZ(Vector3 v, float degrees) {
  float r = degrees * Mathf::Deg2Rad;
  // Turning (1, 0) by 90 degrees gives (0, 1) up to rounding; z is kept.
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace qv
