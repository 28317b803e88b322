/*
 * Lays slices and knots round a circle, picks a slice by weight or forced index, and turns the
 * wheel or the pointer to it. A request passes through TryPlayingRound to StartRound, which
 * settles the result before DoPlay animates it. Each frame DoPlay moves the rotation first and
 * then the pointer, which knots bend and an elastic swing brings back. mIsPlaying, mTarget and
 * mRewardPending carry the spin to its payout, so OnDisable can finish one cut short. ApplyLayout
 * has to come before a spin, as it fills the lists and angles the draw uses.
 */
#include "rewards/PrizeWheel.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/PrizeWheel_Reward.h"
#include "services/VideoAdManager.h"
#include "shared/Coins.h"
#include "shared/FXSound.h"

using qv::Vector2;
using qv::Vector3;

static const qv::RegisterComponent<PrizeWheel> registered("PrizeWheel");

// StartSpinning has two overloads; the cast in its binding picks the paid one without arguments.
void PrizeWheel::Fields(qv::FieldList<PrizeWheel, qv::Component>& f) {
  MiniGameFields(f);
  f.Add("SpinNormalBtn", &PrizeWheel::SpinNormalBtn)
      .Add("_Selector", &PrizeWheel::_Selector)
      .Add("_SelectorDirection", &PrizeWheel::_SelectorDirection)
      .Add("_AnchorSelectorToCenter", &PrizeWheel::_AnchorSelectorToCenter)
      .Add("_SelectorElasticDuration", &PrizeWheel::_SelectorElasticDuration)
      .Add("_SelectorElasticAmplitud", &PrizeWheel::_SelectorElasticAmplitud)
      .Add("_SelectorElasticPeriod", &PrizeWheel::_SelectorElasticPeriod)
      .Add("_Wheel", &PrizeWheel::_Wheel)
      .Add("_Elements_Spread", &PrizeWheel::_Elements_Spread)
      .Add("_Elements_Offset", &PrizeWheel::_Elements_Offset)
      .Add("_Elements_EqualDistribution", &PrizeWheel::_Elements_EqualDistribution)
      .Add("_Knots", &PrizeWheel::_Knots)
      .Add("_KnotsOffset", &PrizeWheel::_KnotsOffset)
      .Add("_Sounds_KnotCollision", &PrizeWheel::_Sounds_KnotCollision)
      .Add("_Sound_KnotCollision_MinVolume", &PrizeWheel::_Sound_KnotCollision_MinVolume)
      .Add("_Sound_KnotCollision_MaxVolume", &PrizeWheel::_Sound_KnotCollision_MaxVolume)
      .Add("_PlayKnotSound", &PrizeWheel::_PlayKnotSound)
      .Add("_CenterOnElement", &PrizeWheel::_CenterOnElement)
      .Add("_RotateSelector", &PrizeWheel::_RotateSelector)
      .Add("_Rotation_MinCycles", &PrizeWheel::_Rotation_MinCycles)
      .Add("_Rotation_MaxCycles", &PrizeWheel::_Rotation_MaxCycles)
      .Add("_Rotation_MinTime", &PrizeWheel::_Rotation_MinTime)
      .Add("_Rotation_MaxTime", &PrizeWheel::_Rotation_MaxTime)
      .Add("_SpeedUpTime", &PrizeWheel::_SpeedUpTime)
      .Add("_Friction", &PrizeWheel::_Friction)
      .Add("_OnStartSpinning", &PrizeWheel::_OnStartSpinning)
      .Add("_OnFinishSpinning", &PrizeWheel::_OnFinishSpinning)
      .Add("_TimeCollectReward", &PrizeWheel::_TimeCollectReward)
      .Add("_TimeNewRound", &PrizeWheel::_TimeNewRound)
      .Handler<static_cast<void (PrizeWheel::*)()>(&PrizeWheel::StartSpinning)>("StartSpinning")
      .Handler<&PrizeWheel::StartSpinningFreeAds>("StartSpinningFreeAds")
      .Handler<&PrizeWheel::StopPlay>("StopPlay")
      .Handler<&PrizeWheel::SetupGame>("SetupGame")
      .Handler<&PrizeWheel::TryPlayingRound>("TryPlayingRound");
}

namespace {

constexpr const char* kRewardedPlacement = "rewardedVideo";

float Now() { return qv::Time::time(); }

// The unsigned angle between two directions, in degrees (0 when either is zero).
float AngleBetween(Vector2 a, Vector2 b) {
  float m = a.magnitude() * b.magnitude();
  if (m < 1e-12f) return 0;
  // Rounding can push the quotient slightly past 1, where acos would give NaN, hence the clamp.
  return std::acos(qv::Mathf::Clamp(Vector2::Dot(a, b) / m, -1.0f, 1.0f)) * qv::Mathf::Rad2Deg;
}

// The angle from "down" to `v`, negative when `v` points to the left.
float SignedAngleFromDown(Vector2 v) {
  float angle = AngleBetween(v, {0, -1});
  return v.x < 0 ? -angle : angle;
}

// The point at `degrees` from "up" on the circle through `p` round the centre.
Vector2 RimPoint(Vector2 p, float degrees) { return qv::RotateZ(Vector3(0, p.magnitude()), degrees); }

// v × the screen axis: v turned a quarter clockwise.
Vector2 CrossScreenAxis(Vector2 v) { return {v.y, -v.x}; }

Vector2 Size(const qv::GameObject& go) { return qv::RectTransform::RectOf(go).size(); }

Vector2 Pivot(const qv::GameObject& go) {
  const auto* rect = go.GetComponent<qv::RectTransform>();
  return rect ? rect->pivot : Vector2{0.5f, 0.5f};
}

// Pivot to tip along the pointer.
float TipLength(const qv::GameObject& selector) { return Size(selector).y * Pivot(selector).y; }
// Pivot to the pointer's side.
float SideWidth(const qv::GameObject& selector) { return Size(selector).x * (1 - Pivot(selector).x); }
// A knot's reach: half its diagonal.
float KnotRadius(const qv::GameObject& knot) { return (Size(knot) * 0.5f).magnitude(); }

Vector2 LocalPosition(const qv::GameObject& go) { return go.transform()->localPosition(); }

void SetLocalPosition(qv::GameObject& go, Vector2 p) {
  // Layout works in the plane, so the object's own depth is carried over.
  float z = go.transform()->localPosition().z;
  go.transform()->SetLocalPosition({p.x, p.y, z});
}

}  // namespace

// ---- buttons and the video spin -----------------------------------------------------------------

void PrizeWheel::StartSpinning() {
  // A second spin while the wheel turns is refused before it costs anything.
  if (mIsPlaying) return;
  // Too few coins ends here with a sound; the button stays usable and nothing is charged.
  if (Coins::Balance() < kSpinPrice) return FXSound::SelectAndPlay(&FXSound::DisActiveBtn);
  if (SpinNormalBtn) SpinNormalBtn->interactable = false;
  Coins::Add(-kSpinPrice, true);
  FXSound::SelectAndPlay(&FXSound::SpinningSound);
  mForceReward = -1;
  TryPlayingRound();
}

// Takes an index into mRewards as it stands after the layout. StartRound uses it for one spin and
// then resets it to -1, which means a draw by weight.
void PrizeWheel::StartSpinning(int forceReward) {
  mForceReward = forceReward;
  TryPlayingRound();
}

void PrizeWheel::StartSpinningFreeAds() {
  // Refused while the wheel turns: no video, and the pending flag stays as it was.
  if (mIsPlaying) return;
  // Set before the video is asked for, so the flag is already up whenever the video ends; the
  // callback clears it once the spin has been requested.
  checkFreeSpinInt = 1;
  FXSound::SelectAndPlay(&FXSound::ButtonClick);
  if (auto* ads = qv::FindObjectOfType<VideoAdManager>()) ads->ShowAd(kRewardedPlacement);
}

void PrizeWheel::SpinningCallBackAfterWatchVideoAds() {
  // A video that ends while the wheel still turns keeps its spin waiting (the flag stays 1).
  if (mIsPlaying) return;
  FXSound::SelectAndPlay(&FXSound::SpinningSound);
  mForceReward = -1;
  TryPlayingRound();
  checkFreeSpinInt = 0;
}

// ---- layout ---------------------------------------------------------------------------------------

void PrizeWheel::FilterRewards() {
  // The base layout calls this before it hides and weighs the rewards, so a slice that is switched
  // off gets no share of the circle and cannot be drawn.
  std::erase_if(mRewards, [](const qv::Ref<MiniGame_Reward>& r) { return !r || !r->gameObject()->activeInHierarchy(); });
}

void PrizeWheel::ApplyLayout() {
  mForceReward = -1;
  MiniGame::ApplyLayout();

  float total = 0;
  for (auto& r : mRewards) total += r->Probability;
  // Slice sizes are shares of this divisor: with equal distribution each slice counts as 1,
  // otherwise by its weight. That changes the picture only, as the draw goes by weight either way.
  const float divisor = _Elements_EqualDistribution ? static_cast<float>(mRewards.size()) : total;
  if (_Wheel) _Wheel->transform()->SetLocalRotation(0);

  float a = 0;
  float knotsStart = 0;
  for (size_t i = 0; i < mRewards.size(); ++i) {
    auto* slice = dynamic_cast<PrizeWheel_Reward*>(mRewards[i].get());
    const float weight = _Elements_EqualDistribution ? 1.0f : mRewards[i]->Probability;
    const float size = weight * 360 / divisor;
    // Stepping back half a slice centres the first one on angle 0. Four equal slices are 90
    // degrees each, so the first starts at -45 and the second at 45. The knots begin at the same
    // edge.
    if (i == 0) knotsStart = a += size * -0.5f;
    if (slice) {
      if (slice->_Separator) slice->_Separator->SetActive(true);
      // The spread narrows the slice itself, while the running angle still advances by the full
      // size, which leaves the gap between neighbours.
      slice->ApplyLayout(a, size - _Elements_Spread, *this);
    }
    a += size;
  }

  if (qv::GameObject* selector = _Selector.get()) {
    const float d = static_cast<int>(_SelectorDirection) * 90.0f;
    if (!_AnchorSelectorToCenter) {
      selector->transform()->SetLocalRotation(-d);
      // RimPoint uses only the distance from the centre, so laying out again puts the pointer on
      // the same spot instead of moving it on.
      SetLocalPosition(*selector, RimPoint(LocalPosition(*selector), -d));
    } else {
      selector->transform()->SetLocalRotation(180 - d);
      SetLocalPosition(*selector, {0, 0});
    }
    // A start time this far back makes the elastic swing count as finished, so the pointer does
    // not swing right after a layout.
    mSelectorElasticStartTime = -1000;
    mSelectorElasticStartAngle = selector->transform()->localRotation();
  }

  ApplyLayout_Knots(knotsStart);
  // Comes last because it measures the pointer and the first knot where the layout has just put
  // them.
  GetSelectorAngles();
}

void PrizeWheel::ApplyLayout_Knots(float startAngle) {
  mKnots.clear();
  if (!_Knots) return;
  for (qv::Transform* t = _Knots->transform()->firstChild(); t; t = t->nextSibling()) {
    if (t->gameObject()->activeSelf()) mKnots.emplace_back(t->gameObject());
  }
  const float n = static_cast<float>(mKnots.size());
  for (size_t i = 0; i < mKnots.size(); ++i) {
    qv::GameObject* knot = mKnots[i].get();
    // Knots share the circle evenly, whatever the slice sizes, and go round with falling angles:
    // four of them from -45 stand at -45, -135, -225 and -315.
    const float k = _KnotsOffset + startAngle - static_cast<float>(i) * 360 / n;
    knot->transform()->SetLocalRotation(k);
    SetLocalPosition(*knot, RimPoint(LocalPosition(*knot), k));
  }
}

// Works out how far a knot can bend the pointer, and the wheel angle that belongs to it. Both stay
// 0 without a rim pointer or knots, which drops the knot allowance from the draw and the roll back
// from DoPlay.
void PrizeWheel::GetSelectorAngles() {
  mSelectorMaxAngle = 0;
  mWheelMaxAngleForKnot = 0;
  qv::GameObject* selector = _Selector.get();
  if (!selector || mKnots.empty() || _AnchorSelectorToCenter || !mKnots[0]) return;
  const float r = LocalPosition(*selector).magnitude();
  if (r <= 0) return;
  const Vector2 P{0, r};
  const float k2 = LocalPosition(*mKnots[0]).sqrMagnitude();
  const float H = TipLength(*selector);
  const float W = SideWidth(*selector);
  const float R = KnotRadius(*mKnots[0]);
  // Where the circle of the knots meets the circle drawn by the pointer's tip, with the pivot at
  // the top. For r 100, knots at 80 and a tip length of 40, y is 74 and x about 30.4.
  const float y = (r * r + k2 - H * H) / (2 * r);
  // When the two circles do not meet, the difference is negative; the absolute value keeps the
  // root from becoming NaN.
  const float x = std::sqrt(std::fabs(k2 - y * y));
  // The bend to that meeting point, plus the angle taken up by the knot's radius and the pointer's
  // side. In the same example, with R 3 and W 7, this is about 49.5 + 14, and the wheel angle
  // below about 26.8 degrees.
  mSelectorMaxAngle = AngleBetween(-P, Vector2{x, y} - P) + std::atan2(R + W, H) * qv::Mathf::Rad2Deg;
  mWheelMaxAngleForKnot = std::atan2(R + W + x, std::sqrt(k2)) * qv::Mathf::Rad2Deg;
}

// ---- the spin -------------------------------------------------------------------------------------

void PrizeWheel::StartRound() {
  _OnStartSpinning.Invoke(*this);
  // The result is fixed before the animation starts; the turn only leads to it. The forced index
  // is read here and can then be cleared for the next spin.
  const Target target = GetRandomElement(mForceReward);
  StartCoroutine(DoPlay(target));
  mForceReward = -1;
}

// Picks the slice and the angle to stop at, walking the slices with the same sizes and the same
// half-slice start as ApplyLayout. The two have to change together, or the wheel would stop on a
// slice other than the one paid.
PrizeWheel::Target PrizeWheel::GetRandomElement(int forcedReward) {
  float total = 0;
  for (auto& r : mRewards) total += r->Probability;
  // A forced pick starts above the total, so subtracting the weights does not bring the draw below
  // zero and the index decides.
  float draw = forcedReward >= 0 ? total + 1 : total * qv::Random::value();

  float angle = 0;
  // When the pointer travels, angles count from its place at rest; a centred pointer is laid out
  // half a turn round, hence the 180.
  if (_RotateSelector) angle = static_cast<int>(_SelectorDirection) * 90.0f + (_AnchorSelectorToCenter ? 180.0f : 0.0f);
  const float divisor = _Elements_EqualDistribution ? static_cast<float>(mRewards.size()) : total;

  for (size_t i = 0; i < mRewards.size(); ++i) {
    const float probability = mRewards[i]->Probability;
    const float size = (_Elements_EqualDistribution ? 1.0f : probability) * 360 / divisor;
    if (i == 0) angle -= size * 0.5f;
    draw -= probability;
    if (draw < 0 || static_cast<int>(i) == forcedReward) {
      // Room for the roll back at the end: DoPlay may turn back by up to this angle, and the
      // pointer must not slip into the slice before.
      angle += mWheelMaxAngleForKnot;
      if (_CenterOnElement) {
        angle += size * 0.5f;
      } else {
        // Keeps the stop off the edges. With size 90, no spread and a knot angle of 26, it adds
        // 12.8 to 51.2, so the stop lies 38.8 to 77.2 degrees into the slice and, after a full
        // roll back, still at least 12.8.
        angle += (0.2f + 0.6f * qv::Random::value()) * (size - _Elements_Spread - mWheelMaxAngleForKnot);
      }
      return {static_cast<int>(i), angle};
    }
    angle += size;
  }
  // Reached when nothing was picked, for instance with no slices or a forced index past the end.
  // CollectReward checks the index, so an empty list pays nothing.
  return {0, angle};
}

qv::Routine PrizeWheel::DoPlay(Target target) {
  if (mIsPlaying) co_return;
  mIsPlaying = true;
  // Kept in a member because OnDisable needs the target after this routine has ended.
  mTarget = target;
  mRewardPending = false;

  qv::GameObject* selector = _Selector.get();
  float start = 0;
  if (_RotateSelector && selector) {
    // Negated because UpdateRotation applies the angle to the pointer with the opposite sign.
    start = -selector->transform()->localRotation();
  } else if (_Wheel) {
    start = qv::Mathf::Repeat(_Wheel->transform()->localRotation(), 360);
  }
  float turn = qv::Mathf::DeltaAngle(start, target.angle);
  // DeltaAngle gives the short way round, which may be backwards; a full turn more keeps the spin
  // going forward. From 20 to 350 it gives -30, so 330.
  if (turn < 0) turn += 360;
  // Whole cycles leave the stopping angle unchanged: a drawn 2.3 is rounded up to 3 and adds 1080
  // degrees.
  turn += std::ceil(qv::Random::Range(_Rotation_MinCycles, _Rotation_MaxCycles)) * 360;

  float duration = qv::Random::Range(_Rotation_MinTime, _Rotation_MaxTime);
  float t0 = Now();
  float speedUp = _SpeedUpTime;
  bool settling = false;
  int currentKnot = -1;

  for (;;) {
    if (!mIsPlaying) {
      // Stopped without a result; the paid button must not stay dead.
      if (SpinNormalBtn) SpinNormalBtn->interactable = true;
      co_return;
    }
    bool done = UpdateRotation(start, turn, t0, duration, speedUp);
    // The main turn is over, but a knot may still hold the pointer aside. This starts one second
    // phase in which the wheel gives way; `settling` keeps it from starting again.
    if (done && !settling && selector && !mKnots.empty()) {
      settling = true;
      const Vector2 position = LocalPosition(*selector);
      const Vector2 down = qv::RotateZ({0, -1, 0}, selector->transform()->localRotation());
      // How far the pointer is bent: the angle between its axis at rest (towards the centre) and now.
      const float bend = mSelectorMaxAngle > 0 ? AngleBetween(-position, down) / mSelectorMaxAngle : 0;
      start = target.angle;
      // The wheel rolls back in proportion to the bend: a pointer at half its largest angle, with
      // a knot angle of 26, gives -13 degrees.
      turn = -qv::Mathf::Clamp01(bend) * mWheelMaxAngleForKnot;
      duration = 2;
      t0 = Now();
      speedUp = 1;
      done = false;
    }
    // Has to follow UpdateRotation, because it places the knots by the wheel's new angle.
    const bool free = UpdateSelector(currentKnot, settling);
    // The second phase ends as soon as the pointer is at rest, even if the wheel has not rolled
    // back the whole way.
    if (settling && free) done = true;
    for (auto& r : mRewards) {
      if (auto* slice = dynamic_cast<PrizeWheel_Reward*>(r.get())) slice->SpinningUpdate();
    }
    if (done) break;
    co_await qv::NextFrame{};
  }

  FinishSpin();
  if (_TimeCollectReward > 0) co_await qv::WaitForSeconds(_TimeCollectReward);
  // The flag is tested again after the wait, so a prize already collected elsewhere is not paid
  // twice.
  if (mRewardPending) CollectReward();
  // A negative time means no new round is announced. The controller is tested again below because
  // it may be gone after the wait.
  if (_TimeNewRound >= 0 && _Controller) {
    if (_TimeNewRound > 0) co_await qv::WaitForSeconds(_TimeNewRound);
    if (_Controller) _Controller->NewRoundAvailable();
  }
}

void PrizeWheel::FinishSpin() {
  if (SpinNormalBtn) SpinNormalBtn->interactable = true;
  // Both flags change before the event. If a handler hides the wheel, OnDisable then sees a
  // finished spin with a prize pending and pays it once, rather than finishing the spin again.
  mIsPlaying = false;
  // A negative collect time turns the automatic payout off; zero pays without a wait.
  mRewardPending = _TimeCollectReward >= 0;
  _OnFinishSpinning.Invoke(*this, mTarget.index);
}

void PrizeWheel::CollectReward() {
  // Cleared before Execute, since a reward handler may hide the wheel and OnDisable would
  // otherwise collect the same prize again.
  mRewardPending = false;
  if (mTarget.index >= 0 && mTarget.index < static_cast<int>(mRewards.size()) && mRewards[mTarget.index])
    mRewards[mTarget.index]->Execute(*this, nullptr);
}

void PrizeWheel::OnDisable() {
  // Hiding the wheel ends its routine. A spin already paid for stops on its slice and pays out at
  // once, instead of leaving the wheel locked and the prize lost.
  if (mIsPlaying) {
    if (_Wheel && !_RotateSelector) _Wheel->transform()->SetLocalRotation(mTarget.angle);
    FinishSpin();
  }
  // Also covers a wheel hidden after its stop, during the wait before the payout.
  if (mRewardPending) CollectReward();
}

// Sets the rotation for the current time and returns true once the end is reached. Progress p runs
// from 0 to 1, speeding up over the first share s of the time and slowing down over the rest.
bool PrizeWheel::UpdateRotation(float start, float turn, float t0, float duration, float speedUpTime) {
  // Without a duration the turn counts as complete at once, and the division is avoided.
  const float t = duration > 0 ? qv::Mathf::Clamp01((Now() - t0) / duration) : 1.0f;
  const float s = duration > 0 ? speedUpTime / duration : 0.0f;
  float p;
  if (t < s) {
    p = s * std::pow(t / s, _Friction);
  } else {
    const float u = s < 1 ? (t - s) / (1 - s) : 1.0f;
    // Both curves meet at p = s, so there is no jump between them. With duration 4, speed-up 1 and
    // friction 2, p is 0.0625 after half a second and 0.8125 after 2.5 seconds.
    p = s + (1 - s) * (1 - std::pow(1 - u, _Friction));
  }
  float a = start + p * turn;
  // The last half degree is skipped, which cuts off the slow tail and lands on the exact angle. A
  // roll back smaller than that is finished on its first step.
  if (std::fabs(a - (start + turn)) < 0.5f) {
    a = start + turn;
    p = 1;
  }
  qv::GameObject* selector = _Selector.get();
  if (_RotateSelector && selector) {
    if (_AnchorSelectorToCenter) {
      selector->transform()->SetLocalRotation(-a);
    } else {
      // Only the place on the rim changes here; the pointer's own tilt is left to UpdateSelector.
      SetLocalPosition(*selector, RimPoint(LocalPosition(*selector), -a));
    }
  } else if (_Wheel) {
    _Wheel->transform()->SetLocalRotation(a);
  }
  return p >= 1;
}

// Bends the pointer round the knot it touches or swings it back to rest, and returns true when it
// is at rest. `currentKnot` remembers the contact from one frame to the next.
bool PrizeWheel::UpdateSelector(int& currentKnot, bool settling) {
  qv::GameObject* selector = _Selector.get();
  if (!selector || mKnots.empty() || _AnchorSelectorToCenter) return true;

  const Vector2 P = LocalPosition(*selector);
  const float H = TipLength(*selector);
  const float W = SideWidth(*selector);
  const float wheelRotation = _Wheel ? _Wheel->transform()->localRotation() : 0.0f;

  int touching = -1;
  Vector2 K;
  float R = 0;
  for (size_t i = 0; i < mKnots.size(); ++i) {
    qv::GameObject* knot = mKnots[i].get();
    if (!knot) continue;
    // Turned by the wheel's angle, so that the knot can be compared with the pointer's position.
    const Vector2 k = qv::RotateZ(knot->transform()->localPosition(), wheelRotation);
    const float radius = KnotRadius(*knot);
    const Vector2 n = CrossScreenAxis(k).normalized();
    // A knot touches while it is within reach of the tip and has not yet fallen behind the
    // pointer's side. With the pivot at (0, 100), W 7 and R 3, a knot at (-10, 79) passes the side
    // test with about 12.6, while one at (10, 79) gives -12.6, below the limit of -10.
    if (Vector2::Dot(n, P) > -W - radius && Vector2::Distance(P, k) <= H + radius) {
      touching = static_cast<int>(i);
      K = k;
      R = radius;
      break;
    }
  }
  // One sound for each new contact, not one per frame, and none during the roll back. Without any
  // sounds set, the event still goes out with an empty clip.
  if (touching >= 0 && touching != currentKnot && !settling) {
    std::shared_ptr<qv::AudioClip> clip;
    if (!_Sounds_KnotCollision.empty())
      clip = _Sounds_KnotCollision[qv::VisualRandom().Range(0, static_cast<int>(_Sounds_KnotCollision.size()))];
    _PlayKnotSound.Invoke(*this, clip,
                          qv::VisualRandom().Range(_Sound_KnotCollision_MinVolume, _Sound_KnotCollision_MaxVolume));
  }
  if (!settling) {
    // Stays fixed once the wheel settles: only the knot that held the pointer then may go on
    // holding it, and a different one met on the way back is ignored.
    currentKnot = touching;
  } else if (touching != currentKnot) {
    touching = -1;
  }

  float angle;
  bool free;
  if (touching < 0) {
    // At rest the pointer aims at the centre, so this is 0 for one at the top of the rim.
    const float rest = SignedAngleFromDown(-P);
    const float elasticDuration = _SelectorElasticDuration <= 0 ? 0.01f : _SelectorElasticDuration;
    const float e = qv::Mathf::Clamp01((Now() - mSelectorElasticStartTime) / elasticDuration);
    angle = GetElasticOut(e, mSelectorElasticStartAngle, rest, _SelectorElasticAmplitud, _SelectorElasticPeriod);
    free = e >= 1;
  } else {
    // Aims the pointer at a point beside the knot, its side width plus the knot's radius away, so
    // that its edge lies against the knot. For the pivot (0, 100), a knot at (-10, 79) and W + R
    // of 10, the angle is about -48.7.
    const Vector2 C = K + CrossScreenAxis(K - P).normalized() * (W + R);
    angle = SignedAngleFromDown(C - P);
    // Renewed in each frame of contact, so the swing back starts from the last bent angle at the
    // moment the knot lets go.
    mSelectorElasticStartTime = Now();
    mSelectorElasticStartAngle = angle;
    free = false;
  }
  selector->transform()->SetLocalRotation(angle);
  return free;
}

float PrizeWheel::GetElasticOut(float t, float from, float to, float amplitude, float period) {
  if (t <= 0) return from;
  // Returns the exact end, without the small remainder of the swing that the formula still holds
  // at 1.
  if (t >= 1) return to;
  if (period == 0) period = 0.3f;
  // Goes the short way round, so a swing across 0 or 360 does not take a full turn.
  const float c = qv::Mathf::DeltaAngle(from, to);
  float shift;
  // An amplitude smaller than the distance could not start at `from` and would put asin out of its
  // range, so the distance itself is used.
  if (amplitude == 0 || amplitude < std::fabs(c)) {
    amplitude = c;
    shift = period / 4;
  } else {
    shift = period / (2 * qv::Mathf::PI) * std::asin(c / amplitude);
  }
  // The shift makes the sine term cancel c at t = 0, so the swing starts at `from`. From 0 to 30
  // with amplitude 0 and period 0.3, t = 0.15 gives about 40.6, an overshoot that then dies away.
  return from + c + amplitude * std::pow(2.0f, -10 * t) * std::sin((t - shift) * 2 * qv::Mathf::PI / period);
}
