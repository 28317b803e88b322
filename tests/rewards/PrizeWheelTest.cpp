/*
 * Builds prize wheels from plain objects, spins them frame by frame and checks which slice is
 * drawn, where the wheel stops and how pointer, knots and controller take part. Build connects the
 * parts, listens to the wheel's events and calls SetupGame, which reports each slice's share of
 * the circle. Span turns those shares into ranges of degrees, and RunSpin steps the engine until
 * the spin ends. Shares pile up in the fixture, so a test that builds another wheel must reset the
 * engine and clear them first. The last test loads a template instead, to see a wrong event
 * handler refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/PrizeWheel.h"
#include "rewards/PrizeWheel_Reward.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

constexpr float kFrame = 1.0f / 60;

// Tests fill this with designated initialisers, which must follow the order of declaration, so
// moving a field can stop them from compiling.
struct WheelSetup {
  std::vector<float> weights;
  bool equal = false;
  bool pointer = false;  // ten knots on the rim and a pointer above it
  eSelectorDirection direction = eSelectorDirection::top;
};

class PrizeWheelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes the draws and turn times the same on every run.
    Random::InitState(11);
  }

  PrizeWheel* Build(const WheelSetup& s) {
    auto* root = GameObject::Create("WheelRoot");
    auto* disc = GameObject::Create("Disc", root->transform());
    auto* slices = GameObject::Create("Slices", disc->transform());
    wheel_ = root->AddComponent<PrizeWheel>();
    wheel_->_Wheel = disc;
    wheel_->_Rewards = slices;
    wheel_->_Elements_EqualDistribution = s.equal;
    wheel_->_SelectorDirection = s.direction;
    for (float w : s.weights) {
      auto* slice = GameObject::Create("Slice", slices->transform())->AddComponent<PrizeWheel_Reward>();
      slice->Probability = w;
      // Must be attached before SetupGame, which reports the shares. Span relies on them arriving
      // in slice order, one for each slice.
      slice->_OnBackgroundSetFillAmount.AddListener([this](float share) { shares_.push_back(share); });
    }
    if (s.pointer) {
      auto* knots = GameObject::Create("Knots", disc->transform());
      for (int i = 0; i < 10; ++i) {
        auto* knot = GameObject::Create("Knot", knots->transform());
        knot->AddComponent<RectTransform>()->sizeDelta = {26, 26};
        // All ten knots start on the same spot, 366 from the centre; SetupGame spreads them round
        // the rim.
        knot->transform()->SetLocalPosition({0, 366});
      }
      auto* selector = GameObject::Create("Selector", root->transform());
      auto* rect = selector->AddComponent<RectTransform>();
      rect->sizeDelta = {44, 106};
      // The pointer reaches 0.72 * 106 = 76 below its pivot, down to about 354. That is inside the
      // knots' circle of 366, so passing knots can bend it.
      rect->pivot = {0.5f, 0.72f};
      selector->transform()->SetLocalPosition({0, 430});
      wheel_->_Knots = knots;
      wheel_->_Selector = selector;
    }
    wheel_->_OnFinishSpinning.AddListener([this](int index) {
      finished_.push_back(index);
      finishedAt_ = Time::time();
    });
    // Comes last, because it works on the slices, knots, pointer and listeners set above.
    wheel_->SetupGame();
    return wheel_;
  }

  // Slice i's span in the wheel's angles: the wheel turned to an angle in it shows slice i at the top.
  std::pair<float, float> Span(int i) const {
    // Slice 0 is centred on angle 0, so it starts half its width below zero. With shares 0.25 and
    // 0.75, slice 0 spans -45 to 45 and slice 1 spans 45 to 315.
    float start = -shares_[0] * 180;
    for (int k = 0; k < i; ++k) start += shares_[k] * 360;
    return {start, start + shares_[i] * 360};
  }

  // Gives up after the given time, 480 frames for 8 s, and then returns false. A wheel that never
  // started also gives true, so a test that must see a spin needs a further check.
  bool RunSpin(float seconds = 8) {
    for (int i = 0; i < seconds / kFrame && wheel_->mIsPlaying; ++i) Engine::Step(kFrame);
    return !wheel_->mIsPlaying;
  }

  // The angle keeps its whole turns, so callers fold it with Repeat before comparing it with a
  // span.
  float WheelAngle() const { return wheel_->_Wheel->transform()->localRotation(); }

  PrizeWheel* wheel_ = nullptr;
  std::vector<float> shares_;
  std::vector<int> finished_;
  float finishedAt_ = -1;
};

TEST_F(PrizeWheelTest, EqualDistributionSizesTheSlicesAlikeButStillDrawsByProbability) {
  struct Case {
    bool equal;
    float share0, share1;
  };
  for (const Case c : {Case{true, 0.5f, 0.5f}, Case{false, 0.25f, 0.75f}}) {
    SCOPED_TRACE(c.equal);
    Engine::Reset();
    shares_.clear();
    Build({.weights = {1, 3}, .equal = c.equal});
    ASSERT_EQ(shares_.size(), 2u);
    EXPECT_FLOAT_EQ(shares_[0], c.share0);
    EXPECT_FLOAT_EQ(shares_[1], c.share1);

    int drawn[2] = {0, 0};
    for (int i = 0; i < 4000; ++i) {
      // -1 leaves the choice to the weights; an index from 0 up forces that slice.
      const auto target = wheel_->GetRandomElement(-1);
      ++drawn[target.index];
      const auto [from, to] = Span(target.index);
      ASSERT_GE(target.angle, from);
      ASSERT_LE(target.angle, to);
    }
    // The standard deviation of 4000 draws at 3/4 is about 27, so 150 leaves wide room for chance.
    EXPECT_NEAR(drawn[1], 3000, 150) << "three times the weight, three times the wins";
  }
}

TEST_F(PrizeWheelTest, AForcedSliceAlwaysWinsWhateverTheWeights) {
  for (bool equal : {false, true}) {
    SCOPED_TRACE(equal);
    Engine::Reset();
    shares_.clear();
    // With unequal slices, slice 1 gets 0.001 of about 1002, far less than a thousandth of a
    // degree, and must still win when forced.
    Build({.weights = {1000, 0.001f, 1, 1}, .equal = equal, .pointer = true});
    for (int forced = 0; forced < 4; ++forced) {
      for (int i = 0; i < 50; ++i) {
        const auto target = wheel_->GetRandomElement(forced);
        ASSERT_EQ(target.index, forced);
        // A slice narrower than the knot margin cannot hold the stop; equal slices always can.
        if (!equal) continue;
        const auto [from, to] = Span(forced);
        ASSERT_GE(target.angle, from + wheel_->mWheelMaxAngleForKnot) << "clear of the knot at its edge";
        ASSERT_LE(target.angle, to);
      }
    }
  }
  finished_.clear();
  // Spins the wheel of the last pass, the one with equal slices, where slice 1 spans 45 to 135
  // degrees.
  wheel_->StartSpinning(1);
  ASSERT_TRUE(RunSpin());
  EXPECT_EQ(finished_, std::vector<int>{1});
  const auto [from, to] = Span(1);
  // Measured from the slice's start and folded into one turn, the angle must be no larger than the
  // slice is wide.
  EXPECT_LE(Mathf::Repeat(WheelAngle() - from, 360), to - from) << "the pointer reads the forced slice";
}

// The turn is timed to 3-4 s; its eased end comes within half a degree of the stop after about four
// fifths of that, and there the spin is over.
TEST_F(PrizeWheelTest, TheMainTurnIsTimedToThreeToFourSecondsAndMakesThreeOrFourWholeTurns) {
  Build({.weights = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
  std::set<int> turnsSeen;
  for (int spin = 0; spin < 12; ++spin) {
    const float startedAt = Time::time();
    const float start = Mathf::Repeat(WheelAngle(), 360);
    wheel_->StartSpinning(spin % 10);
    ASSERT_TRUE(RunSpin());
    const float seconds = finishedAt_ - startedAt;
    EXPECT_GE(seconds, 0.75f * 3);
    EXPECT_LE(seconds, 4 + kFrame);
    // Start is folded to one turn, so this relies on the wheel dropping its earlier whole turns
    // when a spin begins; otherwise the distance would grow from spin to spin.
    const float travelled = WheelAngle() - start;
    const float toTarget = Mathf::Repeat(WheelAngle(), 360) - start;
    // Takes off the part turn from start to target. From 36 to 1188 the wheel travels 1152; the
    // target is 1188 - 1080 = 108, which is 72 further on, and (1152 - 72) / 360 = 3.
    const float wholeTurns = (travelled - Mathf::Repeat(toTarget, 360)) / 360;
    EXPECT_NEAR(wholeTurns, std::round(wholeTurns), 1e-3);
    turnsSeen.insert(static_cast<int>(std::round(wholeTurns)));
  }
  EXPECT_EQ(turnsSeen, (std::set<int>{3, 4}));
}

TEST_F(PrizeWheelTest, ThePointerStandsWhereItsDirectionSaysAndReadsTheSliceThere) {
  struct Case {
    eSelectorDirection direction;
    Vector2 position;
    float rotation;
  };
  // Each row is the one before it turned 90 degrees clockwise about the wheel's centre, position
  // and rotation alike.
  const Case cases[] = {{eSelectorDirection::top, {0, 430}, 0},
                        {eSelectorDirection::right, {430, 0}, -90},
                        {eSelectorDirection::bottom, {0, -430}, -180},
                        {eSelectorDirection::left, {-430, 0}, -270}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    Engine::Reset();
    shares_.clear();
    Build({.weights = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, .pointer = true, .direction = c.direction});
    const Transform* pointer = wheel_->_Selector->transform();
    EXPECT_NEAR(pointer->localPosition().x, c.position.x, 1e-3);
    EXPECT_NEAR(pointer->localPosition().y, c.position.y, 1e-3);
    EXPECT_NEAR(pointer->localRotation(), c.rotation, 1e-3);

    wheel_->StartSpinning(3);
    ASSERT_TRUE(RunSpin());
    // The slice whose middle lies under the pointer, from the slices' own placement.
    const float pointerAngle = std::atan2(-pointer->localPosition().x, pointer->localPosition().y) * Mathf::Rad2Deg;
    int under = -1;
    for (int i = 0; i < 10; ++i) {
      const Transform* slice = wheel_->mRewards[i]->transform();
      // A slice's rotation marks one of its edges; half of its 36 degrees back from there lies its
      // middle.
      const float middle = WheelAngle() + slice->localRotation() - 18;
      // DeltaAngle takes the short way round, so 350 and -10 count as the same direction.
      if (std::fabs(Mathf::DeltaAngle(middle, pointerAngle)) <= 18) under = i;
    }
    EXPECT_EQ(under, 3);
  }
}

TEST_F(PrizeWheelTest, KnotsSitOnTheSliceEdgesAndSeparatorsComeOn) {
  Build({.weights = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, .pointer = true});
  ASSERT_EQ(wheel_->mKnots.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const Vector3 p = wheel_->mKnots[i]->transform()->localPosition();
    const float angle = std::atan2(-p.x, p.y) * Mathf::Rad2Deg;
    // Slices follow each other clockwise on the disc, so knot i sits between slice i and the next:
    // knot 0 at -18, knot 1 at -54, and knot 9 at -342, which is 18.
    EXPECT_NEAR(Mathf::DeltaAngle(angle, -18.0f - 36.0f * i), 0, 1e-3) << "knot " << i;
    EXPECT_NEAR(p.magnitude(), 366, 1e-3);
  }
  EXPECT_GT(wheel_->mWheelMaxAngleForKnot, 0);
  EXPECT_LT(wheel_->mWheelMaxAngleForKnot, 18) << "a knot holds the pointer over less than half a slice";
}

TEST_F(PrizeWheelTest, APointerStillBentAtTheStopTurnsTheWheelBackWithinTheKnotMargin) {
  Build({.weights = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, .pointer = true});
  // A slow spring: the pointer is still bent from its last knot when the turn ends.
  wheel_->_SelectorElasticDuration = 10;
  for (int slice : {2, 7}) {
    SCOPED_TRACE(slice);
    wheel_->StartSpinning(slice);
    float back = 0;  // frame by frame: settling starts from the target's own angle, whole turns off
    float last = WheelAngle();
    const float startedAt = Time::time();
    while (wheel_->mIsPlaying && Time::time() - startedAt < 8) {
      Engine::Step(kFrame);
      // Adds up only backward movement, as a positive number. DeltaAngle hides the moment when
      // whole turns are taken off, which would otherwise count as a jump back of 1080 degrees or
      // so.
      back -= std::min(0.0f, Mathf::DeltaAngle(last, WheelAngle()));
      last = WheelAngle();
    }
    EXPECT_GT(back, 0.5f);
    EXPECT_LE(back, wheel_->mWheelMaxAngleForKnot + 1e-3f);
    EXPECT_LE(Time::time() - startedAt, 4 + 2 + kFrame) << "settling adds at most 2 s";
    const auto [from, to] = Span(slice);
    EXPECT_LE(Mathf::Repeat(WheelAngle() - from, 360), to - from) << "still on the drawn slice";
  }
}

TEST_F(PrizeWheelTest, ARoundControllerStartsCancelsAndEndsTheGame) {
  Build({.weights = {1, 1}});
  auto* controller = GameObject::Create("Controller")->AddComponent<MiniGame_Controller>();
  controller->_Game = wheel_;
  wheel_->_Controller = controller;
  int rounds = 0, overs = 0;
  controller->_OnRoundStarted.AddListener([&] { ++rounds; });
  controller->_OnGameOver.AddListener([&] { ++overs; });
  // Set on the slice that is forced below, so that its win is what ends the game.
  wheel_->mRewards[1]->_EndGame = true;

  wheel_->StartSpinning(1);
  EXPECT_FALSE(wheel_->mIsPlaying) << "a controller that is not playing cancels the round";
  EXPECT_EQ(rounds, 0);

  controller->StartGame();
  wheel_->StartSpinning(1);
  EXPECT_TRUE(wheel_->mIsPlaying);
  EXPECT_EQ(rounds, 1);
  ASSERT_TRUE(RunSpin());
  // Gives the end of the game one more frame to come through after the spin has stopped.
  Engine::Step(kFrame);
  EXPECT_EQ(overs, 1) << "the winning slice ends the game";
  EXPECT_FALSE(controller->mIsPlaying);
}

TEST_F(PrizeWheelTest, AnEventBoundToAHandlerThatDoesNotExistIsAContentError) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path assets = fs::temp_directory_path() / ("qv-wheel-content-" + std::to_string(::getpid()));
  fs::create_directories(assets / "scenes");
  fs::create_directories(assets / "templates");
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // loader reads it.
  std::ofstream(assets / "scenes/build.json") << R"({"scenes": []})";
  std::ofstream(assets / "templates/bad_wheel.json") << R"({"name": "bad_wheel", "components": [
    {"type": "PrizeWheel", "_OnStartSpinning": [{"target": "bad_wheel", "handler": "Spinn"}],
     "_OnFinishSpinning": [{"target": "bad_wheel", "handler": "EnableGameObject", "object": "bad_wheel"}]}]})";
  LogCapture log;
  InstallContentLoader(assets.string());
  // One unknown handler refuses the whole template, not just the event.
  EXPECT_EQ(TemplateStore::Get().Load("bad_wheel"), nullptr);
  EXPECT_TRUE(log.Contains("has an event handler \"Spinn\"")) << "names the handler";
  EXPECT_FALSE(log.Contains("EnableGameObject")) << "an object handler that exists is fine";
  // The loader is shared by the whole process, so the standard content comes back before the
  // folder goes.
  InstallContentLoader();
  fs::remove_all(assets);
}

}  // namespace
