#include "app/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {

// What the battle's layers show (the layer rules of the battle scene): chickens and bosses, eggs
// and other enemy shots, and things to pick up.
constexpr int kEnemyLayer = 10;
constexpr int kEnemyShotLayer = 11;
constexpr int kPickupLayer = 12;

// The look-ahead: where the ship and every threat will be over the next 0.6 s, frame by frame
// at first (a dragged ship crosses a bullet's width in a few frames), then coarser.
constexpr float kLookAhead = 0.6f;
constexpr int kFineSteps = 10;
constexpr float kCoarseStep = 0.075f;
// Clearance below which a threat starts to count, in world units.
constexpr float kMargin = 0.3f;
// Threats farther than this from the ship cannot matter within the look-ahead.
constexpr float kNear = 4.5f;
// How far under the enemy it aims at the ship likes to be.
constexpr float kUnder = 1.5f;
// The highest the ship goes, as a share of the screen's height.
constexpr float kCeiling = 0.45f;
// Where the ship likes to sit, above the bottom of the screen.
constexpr float kHomeHeight = 2.2f;

float Length(qv::Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float RadiusOf(const qv::Collider2D& collider) {
  const qv::Vector3 scale = collider.transform()->lossyScale();
  const float sx = std::abs(scale.x), sy = std::abs(scale.y);
  if (auto* circle = dynamic_cast<const qv::CircleCollider2D*>(&collider)) return circle->radius * std::max(sx, sy);
  if (auto* box = dynamic_cast<const qv::BoxCollider2D*>(&collider)) {
    return 0.5f * std::max(box->size.x * sx, box->size.y * sy);
  }
  return 0;
}

qv::Vector2 CentreOf(const qv::Collider2D& collider) {
  const qv::Vector3 centre = collider.transform()->TransformPoint({collider.offset.x, collider.offset.y, 0});
  return {centre.x, centre.y};
}

// A touch screen reports the finger in steps of a fraction of a pixel; so does the pilot, which also
// keeps its replays short.
qv::ScreenPoint Touch(qv::Vector2 world) {
  const qv::Vector2 screen = qv::ScriptedInput::ToScreen(qv::WorldPoint{world.x, world.y});
  return {std::round(screen.x * 4) / 4, std::round(screen.y * 4) / 4};
}

uint64_t KeyOf(const qv::Collider2D& collider) {
  return (uint64_t{collider.slotIndex()} << 32) | collider.slotGeneration();
}

}  // namespace

void Autopilot::Reset() {
  Lift();
  tracks_.clear();
}

void Autopilot::Lift() {
  if (down_) qv::ScriptedInput::PointerUp();
  down_ = false;
  pressed_ = nullptr;
}

void Autopilot::Fly(float frameTime) {
  frameTime_ = frameTime;
  ++frame_;
  // No ship on the screen (it blinks while revived, or it is gone): the finger stays where it is.
  qv::GameObject* ship = qv::GameObject::FindWithTag("Player");
  if (!ship) return;
  const qv::Vector3 at = ship->transform()->position();
  if (pressed_.get() != ship) {
    // A new ship (the level's first, or after a revive): put the finger on it.
    Lift();
    pressed_ = ship;
    down_ = true;
    finger_ = {at.x, at.y};
    if (auto* body = ship->GetComponent<qv::CircleCollider2D>()) shipRadius_ = RadiusOf(*body);
    qv::ScriptedInput::PointerDown(Touch(finger_));
    return;
  }
  // A ship that does not follow the finger was not caught by the press (it was still arriving,
  // say): lift and press again where it is, as a player would.
  const float lag = std::hypot(at.x - finger_.x, at.y - finger_.y);
  lagging_ = lag > 0.05f ? lagging_ + 1 : 0;
  if (lagging_ >= 3) {
    Lift();
    lagging_ = 0;
    return;
  }
  Look();
  const float reach = kFingerSpeed * frameTime;
  const qv::Vector2 target = Choose({at.x, at.y}, reach);
  if (target.x == finger_.x && target.y == finger_.y) return;  // a finger held still sends nothing
  finger_ = target;
  qv::ScriptedInput::PointerMove(Touch(finger_));
}

void Autopilot::Look() {
  const qv::CameraView view = qv::Camera::MainView();
  const qv::Vector3 low = view.ScreenToWorldPoint({0, 0, 0});
  const qv::Vector3 high = view.ScreenToWorldPoint({float(qv::Screen::width()), float(qv::Screen::height()), 0});
  low_ = {low.x, low.y};
  high_ = {high.x, high.y};
  threats_.clear();
  targets_.clear();
  pickups_.clear();
  const qv::Vector2 centre{(low.x + high.x) / 2, (low.y + high.y) / 2};
  const float cover = Length({high.x - centre.x, high.y - centre.y}) + 1;
  for (qv::Collider2D* collider : qv::Physics2D::OverlapCircleAll(centre, cover)) {
    const int layer = collider->gameObject()->layer();
    if (layer != kEnemyLayer && layer != kEnemyShotLayer && layer != kPickupLayer) continue;
    Seen seen{CentreOf(*collider), {0, 0}, RadiusOf(*collider)};
    if (seen.position.x < low_.x - 0.5f || seen.position.x > high_.x + 0.5f || seen.position.y < low_.y - 0.5f ||
        seen.position.y > high_.y + 0.5f) {
      continue;  // off the screen: not seen
    }
    Track& track = tracks_[KeyOf(*collider)];
    if (track.frame + 1 == frame_) {
      const qv::Vector2 moved{seen.position.x - track.position.x, seen.position.y - track.position.y};
      // A jump of more than a unit in a frame is a pooled object put somewhere new, not motion.
      if (Length(moved) < 1) seen.velocity = {moved.x / frameTime_, moved.y / frameTime_};
    }
    track = {seen.position, frame_};
    if (layer == kPickupLayer) {
      pickups_.push_back(seen);
    } else {
      threats_.push_back(seen);
      if (layer == kEnemyLayer) targets_.push_back(seen);
    }
  }
  std::erase_if(tracks_, [&](const auto& entry) { return entry.second.frame + 1 < frame_; });
  // The same screen gives the same choice whatever order the physics query listed things in.
  auto byPlace = [](const Seen& a, const Seen& b) {
    return std::tie(a.position.y, a.position.x, a.radius) < std::tie(b.position.y, b.position.x, b.radius);
  };
  for (auto* seen : {&threats_, &targets_, &pickups_}) std::sort(seen->begin(), seen->end(), byPlace);
  // The guns fire straight up: aim at the lowest enemy the ship can get under, one past the
  // screen's edges being no use to line up with.
  aim_.reset();
  for (const Seen& target : targets_) {
    if (target.position.y - kUnder < low_.y + shipRadius_) continue;
    if (target.position.x - target.radius > high_.x - shipRadius_ || target.position.x + target.radius < low_.x + shipRadius_) continue;
    aim_ = target;
    break;
  }
}

qv::Vector2 Autopilot::Choose(qv::Vector2 ship, float reach) {
  // Candidate moves: staying, and 16 directions at three lengths up to a quarter second of
  // dragging; the finger then goes one frame's reach towards the best.
  const float plan = kFingerSpeed * 0.25f;
  const float edge = shipRadius_ + 0.05f;
  // The ship keeps to the lower part of the screen, where there is time to see what comes.
  const float ceiling = low_.y + kCeiling * (high_.y - low_.y);
  auto clamp = [&](qv::Vector2 p) {
    return qv::Vector2{std::clamp(p.x, low_.x + edge, high_.x - edge), std::clamp(p.y, low_.y + edge, ceiling)};
  };
  qv::Vector2 best = ship;
  // The threats that could reach some move within the look-ahead; the rest cannot matter.
  near_.clear();
  for (const Seen& threat : threats_) {
    const float apart = Length({threat.position.x - ship.x, threat.position.y - ship.y});
    const float reachOf = shipRadius_ + threat.radius + kMargin;
    if (apart <= kNear + threat.radius && apart <= reachOf + plan + Length(threat.velocity) * kLookAhead) {
      near_.push_back(threat);
    }
  }
  float bestScore = Appeal(ship) - Danger(ship, ship, kFingerSpeed);
  static const std::array<qv::Vector2, 16> directions = [] {
    std::array<qv::Vector2, 16> d;
    for (int k = 0; k < 16; ++k) {
      const float a = float(k) * 3.14159265f / 8;
      d[k] = {std::cos(a), std::sin(a)};
    }
    return d;
  }();
  for (float length : {plan, plan * 0.45f, plan * 0.15f}) {
    for (const qv::Vector2& direction : directions) {
      const qv::Vector2 to = clamp({ship.x + direction.x * length, ship.y + direction.y * length});
      const float score = Appeal(to) - Danger(ship, to, kFingerSpeed);
      if (score > bestScore) {
        bestScore = score;
        best = to;
      }
    }
  }
  const qv::Vector2 step{best.x - ship.x, best.y - ship.y};
  const float distance = Length(step);
  if (distance <= reach) return best;
  return {ship.x + step.x * reach / distance, ship.y + step.y * reach / distance};
}

float Autopilot::Danger(qv::Vector2 from, qv::Vector2 to, float speed) const {
  const qv::Vector2 path{to.x - from.x, to.y - from.y};
  const float length = Length(path);
  const float arrive = length / speed;
  float nearMisses = 0;
  float firstHit = kLookAhead + 1;  // when the move would be hit, if it would
  for (const Seen& threat : near_) {
    const float hit = shipRadius_ + threat.radius;
    const float reachOf = hit + kMargin;
    // Too far to come within reach of this move in the look-ahead, however the two fly.
    const float apart = Length({threat.position.x - from.x, threat.position.y - from.y});
    if (apart > kNear + threat.radius || apart > reachOf + length + Length(threat.velocity) * kLookAhead) continue;
    for (float t = 0; t <= kLookAhead && t < firstHit; t += t < kFineSteps * frameTime_ ? frameTime_ : kCoarseStep) {
      const float along = arrive > 0 ? std::min(1.0f, t / arrive) : 1.0f;
      const qv::Vector2 s{from.x + path.x * along, from.y + path.y * along};
      const qv::Vector2 p{threat.position.x + threat.velocity.x * t, threat.position.y + threat.velocity.y * t};
      const float distance = Length({s.x - p.x, s.y - p.y});
      if (distance < hit) {
        firstHit = t;
        break;
      }
      if (distance >= reachOf) continue;
      // Nearer moments weigh more: they are surer and leave less time to turn.
      const float overlap = (reachOf - distance) / kMargin;
      nearMisses += (1.5f - t / kLookAhead) * overlap * overlap;
    }
  }
  // A hit outweighs any number of near misses, and a sooner hit is worse.
  const float hitDanger = firstHit <= kLookAhead ? 100 * (2 - firstHit / kLookAhead) : 0;
  return hitDanger + nearMisses;
}

float Autopilot::Appeal(qv::Vector2 point) const {
  // Sit at the home height, or low enough to be under the enemy being aimed at.
  float home = low_.y + kHomeHeight;
  if (aim_) home = std::min(home, aim_->position.y - kUnder);
  float appeal = -0.35f * std::abs(point.y - home);
  if (aim_) appeal -= 0.3f * std::abs(point.x - aim_->position.x);
  for (const Seen& pickup : pickups_) {
    const float d = Length({pickup.position.x - point.x, pickup.position.y - point.y});
    if (d < 2.5f) appeal += 1.2f / (1 + 2 * d);
  }
  return appeal;
}
