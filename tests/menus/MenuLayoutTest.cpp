// The main menu's layout against the banner ad the desktop game shows at the bottom of it.
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuScene.h"
#include "platform/services/ads/LocalBannerService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

using namespace qv;

namespace {

// An upright rectangle in canvas units, with y growing upwards.
struct Box {
  float left, bottom, right, top;
  // The comparisons are strict, so boxes that merely touch do not overlap: one ending at 10 and
  // one starting at 10 are clear of each other.
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  Vector2 centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
};

// Corners 0 and 2 lie opposite each other; taking the smaller and larger of each coordinate keeps
// left below right even for a mirrored object.
Box CanvasBox(const GameObject& go) {
  Vector2 c[4];
  go.GetComponent<RectTransform>()->GetCanvasCorners(c);
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

class MenuLayoutTest : public MenuScene {
 protected:
  void SetUp() override {
    MenuScene::SetUp();
    LocalBannerService::Settings quick;
    // With a load of 0.1 seconds the banner is up well within the half second the test waits.
    quick.loadSeconds = 0.1f;
    BannerAdService::Install(std::make_unique<LocalBannerService>(quick));
  }
  void TearDown() override {
    MenuScene::TearDown();
    // The banner service is shared by the process, so the scripted ones go back in for the tests
    // that follow.
    InstallScriptedServices();
  }
};

TEST_F(MenuLayoutTest, TheBannerAdCoversNoButtonOrCaptionOfTheMenu) {
  Open("Main");
  Seconds(0.5f);
  GameObject* strip = Object("AdBanner/Strip");
  ASSERT_NE(strip, nullptr) << "the banner is on screen";
  const Box banner = CanvasBox(*strip);

  std::vector<GameObject*> checked;
  // Both captions and buttons are gathered, since a caption can reach beyond the button it belongs
  // to.
  for (const char* root : {"Canvas/ViewMain/Buttons", "Canvas/Features/Gift", "Canvas/Features/FreeCoins"}) {
    std::vector<Label*> labels;
    std::vector<Button*> buttons;
    Object(root)->GetComponentsInChildren(labels);
    Object(root)->GetComponentsInChildren(buttons);
    for (Label* l : labels) checked.push_back(l->gameObject());
    for (Button* b : buttons) checked.push_back(b->gameObject());
  }
  // Guards against passing on a nearly empty list, should the menu's objects be renamed or moved.
  EXPECT_GE(checked.size(), 15u);
  for (GameObject* go : checked) EXPECT_FALSE(CanvasBox(*go).Overlaps(banner)) << go->Path();
}

// The gift's and the free coins' timers sit on their buttons of the row, wherever the row is.
TEST_F(MenuLayoutTest, TheTimedRewardsStayOnTheirButtons) {
  Open("Main");
  const struct {
    const char* button;
    const char* panel;
  } pairs[] = {{"Canvas/ViewMain/Buttons/Row/BtnGift", "Canvas/Features/Gift/panel_gift"},
               {"Canvas/ViewMain/Buttons/Row/BtnFreeCoins", "Canvas/Features/FreeCoins/panel_gift_free"}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.panel);
    // Centres are compared rather than edges, so panel and button may differ in size; half a
    // canvas unit is allowed for rounding.
    const Vector2 button = CanvasBox(*Object(p.button)).centre(), panel = CanvasBox(*Object(p.panel)).centre();
    EXPECT_NEAR(button.x, panel.x, 0.5f);
    EXPECT_NEAR(button.y, panel.y, 0.5f);
  }
}

}  // namespace
