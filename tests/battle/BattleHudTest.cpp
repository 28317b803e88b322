// The battle screen's heads-up display as the game's scenes and boss templates lay it out: what
// must stay readable over a busy wave, and what must not cover the boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "menus/MenuScene.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "pool/ObjectPoolExtensions.h"

using namespace qv;

namespace {

// An upright box: canvas units, or world units.
struct Box {
  float left, bottom, right, top;
  bool Inside(const Box& o) const {
    const float e = 1e-3f;
    return left >= o.left - e && right <= o.right + e && bottom >= o.bottom - e && top <= o.top + e;
  }
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

std::string Describe(const Box& b) {
  return "[" + std::to_string(b.left) + ", " + std::to_string(b.bottom) + " .. " + std::to_string(b.right) + ", " +
         std::to_string(b.top) + "]";
}

class BattleHudTest : public MenuScene {
 protected:
  static Box CanvasBox(const GameObject& go) {
    const Rect r = RectTransform::RectOf(go);
    const Vector2 a = RectTransform::LocalToCanvasOf(go, r.min()), b = RectTransform::LocalToCanvasOf(go, r.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  // The battle camera shows 10 units of height around the origin; the canvas covers the same view.
  static Box CanvasToWorld(const Box& b) {
    const float perUnit = Object("Canvas")->GetComponent<Canvas>()->size().y / 10;
    return {b.left / perUnit, b.bottom / perUnit, b.right / perUnit, b.top / perUnit};
  }
  static Box SpriteBox(const GameObject& go) {
    const auto* picture = go.GetComponent<SpriteRenderer>();
    EXPECT_TRUE(picture && picture->sprite) << go.Path();
    if (!picture || !picture->sprite) return {};
    const Vector3 at = go.transform()->position(), scale = go.transform()->lossyScale();
    const Vector2 half{picture->sprite->size().x * std::abs(scale.x) / 2, picture->sprite->size().y * std::abs(scale.y) / 2};
    return {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
  }
  static Box Strip() { return SpriteBox(*Object("Main Camera/HudStrip")); }

  // A backing for a HUD text: the strip across the top, or a picture drawn before it (in an earlier
  // sibling or below one) that holds the text's whole rectangle.
  static bool Backed(const GameObject& text) {
    const Box box = CanvasBox(text);
    if (CanvasToWorld(box).Inside(Strip())) return true;
    for (const Transform* c = text.transform()->parent()->firstChild(); c && c != text.transform(); c = c->nextSibling()) {
      std::vector<Image*> pictures;
      c->gameObject()->GetComponentsInChildren(pictures);
      for (const Image* picture : pictures)
        if (picture->enabled() && box.Inside(CanvasBox(*picture->gameObject()))) return true;
    }
    return false;
  }
  static void ExpectEveryTextBacked() {
    for (const char* path : {"Canvas/LevelInfo", "Canvas/ScoreText", "Canvas/PowerText", "Canvas/CoinText"}) {
      SCOPED_TRACE(path);
      ASSERT_TRUE(Shown(path));
      EXPECT_TRUE(Backed(*Object(path))) << Describe(CanvasBox(*Object(path)));
    }
  }

  GameManagerBehavior* Manager() { return At<GameManagerBehavior>("GameManager"); }
  bool PanelShown() { return At<Image>("Canvas/WaveBanner")->enabled(); }
};

TEST_F(BattleHudTest, LevelScorePowerAndCoinsEachHaveABackingToStayReadableOverEnemies) {
  Open("Level1");
  ExpectEveryTextBacked();
  // The strip is drawn over every body and bullet, under the boss bar.
  const int strip = At<SpriteRenderer>("Main Camera/HudStrip")->sortingOrder;
  EXPECT_GT(strip, 13);
  EXPECT_LT(strip, 15);
}

// The clover's bonus shows and hides the Canvas's child number 5, which must stay the good-luck
// banner whatever the HUD holds before it.
TEST_F(BattleHudTest, TheCloverBonusBannerIsTheGoodLuckOneAndLeavesTheHudAsItWas) {
  Open("Level1");
  const Vector3 ship = Object("Player")->transform()->position();
  ASSERT_NE(ObjectPoolExtensions::Spawn(TemplateStore::Get().Load("clover"), ship), nullptr);
  Frames(3);
  EXPECT_TRUE(Shown("Canvas/GoodLuck"));
  Seconds(1.1f);
  EXPECT_FALSE(Shown("Canvas/GoodLuck"));
  ExpectEveryTextBacked();
}

// Every boss, at every point of the path it loops in the fight (its entry from above the screen
// passes under the HUD): the bar lies in the strip, and the boss stays below the strip.
TEST_F(BattleHudTest, TheBossBarSitsInTheTopStripAndNoBossFliesUnderIt) {
  Open("Level1");
  const Box strip = Strip();
  for (const char* name : {"boss_hen", "boss_rooster", "boss_ufo", "boss_mech", "boss_king"}) {
    SCOPED_TRACE(name);
    GameObject* boss = TemplateStore::Get().Load(name);
    ASSERT_NE(boss, nullptr);
    for (const char* part : {"HealthFrame", "HealthBar/Fill"}) {
      const Transform* piece = boss->transform()->Find(part);
      ASSERT_NE(piece, nullptr) << part;
      const Box bar = SpriteBox(*piece->gameObject());
      EXPECT_TRUE(bar.Inside(strip)) << part << " " << Describe(bar) << " outside the strip " << Describe(strip);
    }
    GameObject* body = boss->transform()->Find("Body")->gameObject();
    const Box size = SpriteBox(*body);
    const Transform* path = boss->transform()->Find("Path");
    int points = 0;
    for (const Transform* p = path->firstChild()->nextSibling(); p; p = p->nextSibling(), ++points) {
      const Vector3 at = p->position();
      const Box drawn{at.x + size.left - body->transform()->position().x, at.y + size.bottom - body->transform()->position().y,
                      at.x + size.right - body->transform()->position().x, at.y + size.top - body->transform()->position().y};
      EXPECT_FALSE(drawn.Overlaps(strip)) << p->gameObject()->name() << " " << Describe(drawn);
    }
    EXPECT_GE(points, 4);
  }
}

TEST_F(BattleHudTest, TheWaveBannerIsOneLineOnOnePanelShownOnlyWithIt) {
  Open("Level1");
  GameManagerBehavior* gm = Manager();
  EXPECT_TRUE(PanelShown()) << "the run starts with its first wave's banner";
  Seconds(2.1f);
  EXPECT_FALSE(PanelShown());

  gm->SetWave(0);
  Frames(1);
  ASSERT_TRUE(Shown("Canvas/WaveLabel"));
  ASSERT_TRUE(Shown("Canvas/WaveMax"));
  EXPECT_TRUE(PanelShown());
  const Box panel = CanvasBox(*Object("Canvas/WaveBanner"));
  const Box wave = CanvasBox(*Object("Canvas/WaveLabel")), max = CanvasBox(*Object("Canvas/WaveMax"));
  EXPECT_TRUE(wave.Inside(panel)) << Describe(wave);
  EXPECT_TRUE(max.Inside(panel)) << Describe(max);
  // "WAVE 1" ends where "/5" begins, on the same line and at the same size.
  EXPECT_EQ(At<Label>("Canvas/WaveLabel")->alignment(), TextAlignment::MiddleRight);
  EXPECT_EQ(At<Label>("Canvas/WaveMax")->alignment(), TextAlignment::MiddleLeft);
  EXPECT_FLOAT_EQ(wave.right, max.left);
  EXPECT_FLOAT_EQ(wave.bottom + wave.top, max.bottom + max.top);
  EXPECT_EQ(At<Label>("Canvas/WaveLabel")->fontSize(), At<Label>("Canvas/WaveMax")->fontSize());

  Seconds(2.1f);
  EXPECT_FALSE(Shown("Canvas/WaveLabel"));
  EXPECT_FALSE(PanelShown()) << "the panel goes with the banner";

  gm->SetWave(4);  // the last turn
  Frames(1);
  ASSERT_TRUE(Shown("Canvas/FinalWave"));
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(CanvasBox(*Object("Canvas/FinalWave")).Inside(panel));
}

TEST_F(BattleHudTest, InEndlessTheWaveTextAloneStandsInTheMiddleOfItsPanel) {
  Open("Endless");
  GameManagerBehavior* gm = Manager();
  gm->SetMaxWave(60);
  gm->SetWave(6);
  Frames(1);
  ASSERT_TRUE(Shown("Canvas/WaveLabel"));
  EXPECT_FALSE(Shown("Canvas/WaveMax"));
  EXPECT_TRUE(PanelShown());
  const Box panel = CanvasBox(*Object("Canvas/WaveBanner")), wave = CanvasBox(*Object("Canvas/WaveLabel"));
  EXPECT_TRUE(wave.Inside(panel));
  EXPECT_EQ(At<Label>("Canvas/WaveLabel")->alignment(), TextAlignment::MiddleCenter);
  EXPECT_FLOAT_EQ(wave.left + wave.right, panel.left + panel.right);
}

}  // namespace
