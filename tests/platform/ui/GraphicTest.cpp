/*
 * Checks that an image's fill amount reads back between 0 and 1 whether it is set by code or read
 * from content, and that labels and images can both be coloured through the Tintable interface.
 */
#include <cmath>
#include <limits>

#include "platform/render/Tintable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiFixture.h"

namespace qv::test {
namespace {

class GraphicTest : public UiTest {};

TEST_F(GraphicTest, FillAmountStaysWithinZeroAndOne) {
  struct Case {
    float set, read;
  };
  // NaN needs its own row because every ordered comparison with it is false, so a simple clamp can
  // let it through. It must read back as 0, while infinity reads as 1.
  const Case cases[] = {
      {0.25f, 0.25f}, {1.5f, 1}, {-0.5f, 0}, {std::numeric_limits<float>::infinity(), 1},
      {std::nanf(""), 0},  // a share of an empty period
  };
  auto* image = GameObject::Create("Bar")->AddComponent<Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    image->SetFillAmount(c.set);
    EXPECT_EQ(image->fillAmount(), c.read);
  }
}

TEST_F(GraphicTest, ContentFillAmountReadsClamped) {
  const ComponentType* type = ComponentType::Find("Image");
  ASSERT_NE(type, nullptr);
  auto* image = GameObject::Create("Bar")->AddComponent<Image>();
  // Finds no objects and ignores errors, which is enough here because a plain number refers to
  // nothing else.
  struct NoContext : LoadContext {
    GameObject* FindObject(std::string_view) override { return nullptr; }
    GameObject* FindTemplate(std::string_view) override { return nullptr; }
    void Error(const std::string&) override {}
  } ctx;
  // Goes through the field reader used for content instead of SetFillAmount, so 3.0 must be
  // clamped on that path too.
  ASSERT_TRUE(type->FindField("fillAmount")->Read(*image, 3.0, ctx));
  EXPECT_EQ(image->fillAmount(), 1);
}

TEST_F(GraphicTest, LabelsAndImagesAreTintable) {
  GameObject* go = GameObject::Create("Banner");
  Component* label = go->AddComponent<Label>();
  Component* image = go->AddComponent<Image>();
  for (Component* c : {label, image}) {
    auto* tint = dynamic_cast<Tintable*>(c);
    ASSERT_NE(tint, nullptr);
    tint->SetColor({1, 0.5f, 0, 0.25f});
    EXPECT_EQ(tint->color(), (Color{1, 0.5f, 0, 0.25f}));
  }
}

}  // namespace
}  // namespace qv::test
