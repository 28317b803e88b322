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

// The least squared length of a + b·t for t from t0 to t1.
float LeastSquared(qv::Vector2 a, qv::Vector2 b, float t0, float t1) {
  const float bb = b.x * b.x + b.y * b.y;
  const float t = bb > 0 ? std::clamp(-(a.x * b.x + a.y * b.y) / bb, t0, t1) : t0;
  const qv::Vector2 r{a.x + b.x * t, a.y + b.y * t};
  return r.x * r.x + r.y * r.y;
}

// Far more than the rounding of the positions the danger check works out: a threat that never
// comes within its reach plus this of a move, over the whole look-ahead, is out of reach at every
// moment the check looks at.
constexpr float kSureMiss = 1e-3f;

float RadiusOf(const qv::Collider2D& collider) {
  const qv::Vector3 scale = collider.transform()->lossyScale();
  const float sx = std::abs(scale.x), sy = std::abs(scale.y);
  if (collider.isCircle()) return static_cast<const qv::CircleCollider2D&>(collider).radius * std::max(sx, sy);
  const auto& box = static_cast<const qv::BoxCollider2D&>(collider);
  return 0.5f * std::max(box.size.x * sx, box.size.y * sy);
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
  // The game stands still while its pause panel is open, and a player's finger is off the ship:
  // one held there would drag the ship under the panel and, pressed again, work the panel's
  // buttons. The finger goes back on the ship once the game goes on.
  if (qv::Time::timeScale() == 0) {
    Lift();
    return;
  }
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

Autopilot::Track& Autopilot::TrackOf(const qv::Collider2D& collider) {
  const size_t slot = collider.slotIndex();
  if (slot >= tracks_.size()) tracks_.resize(slot + 1);
  Track& track = tracks_[slot];
  // Another object in the slot than the one last seen there: nothing seen of it yet.
  if (track.generation != collider.slotGeneration()) track = {{0, 0}, 0, collider.slotGeneration()};
  return track;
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
  constexpr uint32_t kSeenLayers = 1u << kEnemyLayer | 1u << kEnemyShotLayer | 1u << kPickupLayer;
  for (qv::Collider2D* collider : qv::Physics2D::OverlapCircleAll(centre, cover, kSeenLayers)) {
    const int layer = collider->gameObject()->layer();
    Seen seen{CentreOf(*collider), {0, 0}, RadiusOf(*collider)};
    if (seen.position.x < low_.x - 0.5f || seen.position.x > high_.x + 0.5f || seen.position.y < low_.y - 0.5f ||
        seen.position.y > high_.y + 0.5f) {
      continue;  // off the screen: not seen
    }
    Track& track = TrackOf(*collider);
    if (track.frame + 1 == frame_) {
      const qv::Vector2 moved{seen.position.x - track.position.x, seen.position.y - track.position.y};
      // A jump of more than a unit in a frame is a pooled object put somewhere new, not motion.
      if (Length(moved) < 1) seen.velocity = {moved.x / frameTime_, moved.y / frameTime_};
    }
    track = {seen.position, frame_, collider->slotGeneration()};
    if (layer == kPickupLayer) {
      pickups_.push_back(seen);
    } else {
      threats_.push_back(seen);
      if (layer == kEnemyLayer) targets_.push_back(seen);
    }
  }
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
  static const std::array<qv::Vector2, 16> directions = [] {
    std::array<qv::Vector2, 16> d;
    for (int k = 0; k < 16; ++k) {
      const float a = float(k) * 3.14159265f / 8;
      d[k] = {std::cos(a), std::sin(a)};
    }
    return d;
  }();
  std::array<qv::Vector2, 48> moves;
  float longest = 0;  // of the moves: the ship is never farther than this from where it is now
  size_t m = 0;
  for (float length : {plan, plan * 0.45f, plan * 0.15f}) {
    for (const qv::Vector2& direction : directions) {
      moves[m] = clamp({ship.x + direction.x * length, ship.y + direction.y * length});
      longest = std::max(longest, Length({moves[m].x - ship.x, moves[m].y - ship.y}));
      ++m;
    }
  }
  // The threats that could reach some move within the look-ahead; the rest cannot matter.
  PlanMoments();
  near_.clear();
  nearPath_.clear();
  for (const Seen& threat : threats_) {
    const float apart = Length({threat.position.x - ship.x, threat.position.y - ship.y});
    const float hit = shipRadius_ + threat.radius;
    const float reachOf = hit + kMargin;
    const float speed = Length(threat.velocity);
    if (apart > kNear + threat.radius || apart > reachOf + plan + speed * kLookAhead) continue;
    // How near it comes to where the ship is now: no move takes the ship farther than its length,
    // so one that passes farther than its reach and that length weighs nothing in the move.
    const qv::Vector2 offset{threat.position.x - ship.x, threat.position.y - ship.y};
    const float spare = std::sqrt(LeastSquared(offset, threat.velocity, 0, kLookAhead)) - reachOf - kSureMiss;
    if (spare > longest) continue;
    const float speedSquared = threat.velocity.x * threat.velocity.x + threat.velocity.y * threat.velocity.y;
    near_.push_back({hit, reachOf, std::nextafter(reachOf * reachOf, INFINITY), spare, nearPath_.size(),
                     {ship.x - threat.position.x, ship.y - threat.position.y}, threat.velocity,
                     speedSquared > 0 ? 1 / speedSquared : 0, (reachOf + kSureMiss) * (reachOf + kSureMiss)});
    for (const float t : moments_)
      nearPath_.push_back({threat.position.x + threat.velocity.x * t, threat.position.y + threat.velocity.y * t});
  }
  qv::Vector2 best = ship;
  float bestScore = Appeal(ship) - Danger(ship, ship, kFingerSpeed);
  for (const qv::Vector2& to : moves) {
    const float score = Appeal(to) - Danger(ship, to, kFingerSpeed);
    if (score > bestScore) {
      bestScore = score;
      best = to;
    }
  }
  const qv::Vector2 step{best.x - ship.x, best.y - ship.y};
  const float distance = Length(step);
  if (distance <= reach) return best;
  return {ship.x + step.x * reach / distance, ship.y + step.y * reach / distance};
}

void Autopilot::PlanMoments() {
  if (momentsFrameTime_ == frameTime_ && !moments_.empty()) return;
  momentsFrameTime_ = frameTime_;
  moments_.clear();
  for (float t = 0; t <= kLookAhead; t += t < kFineSteps * frameTime_ ? frameTime_ : kCoarseStep) moments_.push_back(t);
  shipPath_.resize(moments_.size());
}

bool Autopilot::NeverWithin(const Near& threat, qv::Vector2 pace, qv::Vector2 path, float arrive, float until) const {
  // The ship flies straight at `pace` for `arrive` seconds and stays; the threat flies straight on.
  const float end = std::min(until, kLookAhead);
  if (arrive > 0) {
    const qv::Vector2 b{pace.x - threat.velocity.x, pace.y - threat.velocity.y};
    if (LeastSquared(threat.offset, b, 0, std::min(arrive, end)) <= threat.far) return false;
    if (arrive >= end) return true;
  }
  // Where the ship stays, against the threat flying on from there.
  const qv::Vector2 a{threat.offset.x + path.x, threat.offset.y + path.y};
  const float t = std::clamp((a.x * threat.velocity.x + a.y * threat.velocity.y) * threat.slowness, std::max(arrive, 0.0f), end);
  const qv::Vector2 r{a.x - threat.velocity.x * t, a.y - threat.velocity.y * t};
  return r.x * r.x + r.y * r.y > threat.far;
}

float Autopilot::Danger(qv::Vector2 from, qv::Vector2 to, float speed) {
  const qv::Vector2 path{to.x - from.x, to.y - from.y};
  const float length = Length(path);
  const float arrive = length / speed;
  const qv::Vector2 pace = arrive > 0 ? qv::Vector2{path.x / arrive, path.y / arrive} : qv::Vector2{0, 0};
  bool pathMade = false;  // shipPath_ holds this move, made for the first threat that can reach it
  float nearMisses = 0;
  float firstHit = kLookAhead + 1;  // when the move would be hit, if it would
  for (const Near& threat : near_) {
    if (threat.spare > length || NeverWithin(threat, pace, path, arrive, firstHit)) continue;
    if (!pathMade) {
      for (size_t k = 0; k < moments_.size(); ++k) {
        const float along = arrive > 0 ? std::min(1.0f, moments_[k] / arrive) : 1.0f;
        shipPath_[k] = {from.x + path.x * along, from.y + path.y * along};
      }
      pathMade = true;
    }
    const qv::Vector2* at = &nearPath_[threat.first];
    for (size_t k = 0; k < moments_.size() && moments_[k] < firstHit; ++k) {
      const qv::Vector2 gap{shipPath_[k].x - at[k].x, shipPath_[k].y - at[k].y};
      const float squared = gap.x * gap.x + gap.y * gap.y;
      if (squared >= threat.reachSquared) continue;  // out of reach, and so no hit either
      const float distance = std::sqrt(squared);
      if (distance < threat.hit) {
        firstHit = moments_[k];
        break;
      }
      if (distance >= threat.reachOf) continue;
      // Nearer moments weigh more: they are surer and leave less time to turn.
      const float overlap = (threat.reachOf - distance) / kMargin;
      nearMisses += (1.5f - moments_[k] / kLookAhead) * overlap * overlap;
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
