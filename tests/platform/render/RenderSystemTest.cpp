/*
 * Checks what the render system hands to a renderer, using a fake that records the calls instead
 * of drawing. Tests build objects with sprites, particles and cameras, step the engine by one
 * frame, and then read the record. The fixture registers its fake with the shared RenderSystem and
 * takes it out again before the engine is torn down. Positions along x serve as identities, so a
 * list of them shows both which sprites were drawn and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tintable.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

// Tells the drawn sprites apart by their x position.
struct FakeRenderer : Renderer {
  // Grows over all frames, unlike the list of draws, so a test that compares it exactly does so
  // after its first frame.
  std::vector<std::string> calls;
  // Holds the latest frame only, because BeginFrame clears it.
  std::vector<SpriteDraw> draws;
  // Not cleared between frames, so a test can tell that a later frame prepared nothing more.
  std::vector<std::pair<std::string, float>> prepared;
  CameraView view;
  Color background;

  void BeginFrame(const CameraView& v, Color bg) override {
    calls.push_back("begin");
    view = v;
    background = bg;
    draws.clear();
  }
  void DrawSprite(const SpriteDraw& d) override {
    calls.push_back("draw");
    draws.push_back(d);
  }
  void DrawParticles(const ParticleSystem& p) override {
    calls.push_back("particles " + p.gameObject()->name());
  }
  void Prepare(const Sprite& s, float scale) override { prepared.emplace_back(s.name(), scale); }
  void PrepareCanvasImages(const GameObject& root) override { canvasRoots.push_back(root.name()); }
  std::vector<std::string> canvasRoots;
  void EndFrame() override { calls.push_back("end"); }
  bool CaptureToFile(const std::string&) override { return false; }

  std::vector<float> xs() const {
    std::vector<float> v;
    for (const auto& d : draws) v.push_back(d.position.x);
    return v;
  }
};

class RenderSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    // The engine is set up first, and the fake is installed into it afterwards.
    EngineTest::SetUp();
    RenderSystem::Get().SetRenderer(&renderer_);
  }
  void TearDown() override {
    // The render system was given a pointer to a member of this fixture, so it has to let go
    // before the fixture is destroyed.
    RenderSystem::Get().SetRenderer(nullptr);
    EngineTest::TearDown();
  }
  // Makes an object with the white sprite at world position x. Inside this class the name hides
  // the Sprite type, which is why the type is written as qv::Sprite.
  static SpriteRenderer* Sprite(float x, int order, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create("s" + std::to_string(static_cast<int>(x)), parent);
    go->transform()->SetPosition({x, 0, 0});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = qv::Sprite::Find("white");
    r->sortingOrder = order;
    return r;
  }
  // One step of a sixtieth of a second, which also draws a frame when a renderer is set.
  static void Frame() { Engine::Step(1.0f / 60); }

  FakeRenderer renderer_;
};

using Xs = std::vector<float>;

TEST_F(RenderSystemTest, DrawsBackToFrontBySortingOrderThenCreationOrder) {
  Sprite(1, 5);
  SpriteRenderer* second = Sprite(2, -1);
  Sprite(3, 5);
  Sprite(4, 0);
  Frame();
  // The orders are -1 for sprite 2, 0 for sprite 4, and 5 for both 1 and 3. The tie goes to the
  // one created first, which gives 2, 4, 1, 3.
  EXPECT_EQ(renderer_.xs(), (Xs{2, 4, 1, 3}));
  EXPECT_EQ(renderer_.calls, (std::vector<std::string>{"begin", "draw", "draw", "draw", "draw", "end"}));

  second->sortingOrder = 9;
  Frame();
  EXPECT_EQ(renderer_.xs(), (Xs{4, 1, 3, 2})) << "the order is read every frame";
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersOfActiveObjectsWithASpriteAreDrawn) {
  // This renderer is enabled and its object active, so only the missing picture keeps it from
  // being drawn.
  Sprite(9, 0)->sprite = nullptr;
  SpriteRenderer* a = Sprite(1, 0);
  SpriteRenderer* b = Sprite(2, 0);
  SpriteRenderer* c = Sprite(3, 0);
  SpriteRenderer* d = Sprite(4, 0);
  // Templates live in their own store and are not part of the scene, so this one must not appear
  // although it has a sprite.
  GameObject* tpl = TemplateStore::Get().CreateRoot("template");
  tpl->AddComponent<SpriteRenderer>()->sprite = qv::Sprite::Find("white");

  // Each removal moves another renderer into the freed place; it must still be removable.
  a->SetEnabled(false);
  d->gameObject()->SetActive(false);
  Destroy(c->gameObject());
  Frame();
  Frame();
  EXPECT_EQ(renderer_.xs(), (Xs{2}));

  // Renderers that were taken out must come back when enabled or activated again, while the
  // destroyed one stays away.
  a->SetEnabled(true);
  d->gameObject()->SetActive(true);
  b->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(renderer_.xs(), (Xs{1, 4}));
}

TEST_F(RenderSystemTest, AQuadCarriesTheWorldTransformColourFlipsAndTheMainCamera) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 2, -10});
  cam->AddComponent<Camera>()->backgroundColor = {0.1f, 0.2f, 0.3f, 1};

  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({1, 1, 0});
  parent->transform()->SetLocalScale({2, 3, 1});
  parent->transform()->SetLocalRotation(90);
  SpriteRenderer* s = Sprite(0, 7, parent->transform());
  // Replaces the world position set by the helper with one relative to the parent, so the parent's
  // transform takes part in the result.
  s->transform()->SetLocalPosition({1, 0, -1});
  // Sets the colour through the Tintable interface, to show that a change made that way reaches
  // the drawn quad.
  static_cast<Tintable*>(s)->SetColor({1, 0, 0, 0.5f});
  s->flipX = true;
  Frame();

  ASSERT_EQ(renderer_.draws.size(), 1u);
  const SpriteDraw& d = renderer_.draws[0];
  EXPECT_EQ(d.sprite, qv::Sprite::Find("white").get());
  // The local point (1, 0) is scaled by (2, 3) to (2, 0), turned by 90 degrees to (0, 2), and
  // moved by (1, 1) to (1, 3).
  EXPECT_NEAR(d.position.x, 1, 1e-5);
  EXPECT_NEAR(d.position.y, 3, 1e-5);
  EXPECT_FLOAT_EQ(d.position.z, -1);
  EXPECT_FLOAT_EQ(d.rotation, 90);
  EXPECT_EQ(d.scale, (Vector3{2, 3, 1}));
  EXPECT_EQ(d.color, (Color{1, 0, 0, 0.5f}));
  EXPECT_TRUE(d.flipX);
  EXPECT_FALSE(d.flipY);
  EXPECT_EQ(d.sortingOrder, 7);
  EXPECT_EQ(renderer_.view.position, (Vector3{0, 2, -10}));
  EXPECT_EQ(renderer_.background, (Color{0.1f, 0.2f, 0.3f, 1}));
}

TEST_F(RenderSystemTest, WithoutARendererNothingIsHandedOver) {
  Sprite(1, 0);
  RenderSystem::Get().SetRenderer(nullptr);
  Frame();
  // The fake still exists but is no longer registered, so the frame must not have reached it.
  EXPECT_TRUE(renderer_.calls.empty());
  RenderSystem::Get().SetRenderer(&renderer_);
  Frame();
  EXPECT_EQ(renderer_.xs(), (Xs{1}));
}

}  // namespace

TEST_F(RenderSystemTest, ParticleSystemsWithParticlesAreDrawnAmongTheSpritesByTheirSortingOrder) {
  Sprite(1, 5);
  Sprite(2, 13);
  // The burst at time 0 is the only source of particles, because the steady rate is 0. The
  // lifetime of 5 seconds far outlasts the single frame, so a live system has 3 particles when
  // drawn and the other has none.
  auto particles = [](const char* name, int order, bool live) {
    auto* p = GameObject::Create(name)->AddComponent<ParticleSystem>();
    p->sortingOrder = order;
    p->looping = false;
    p->startLifetime = 5;
    p->emission.rateOverTime = 0;
    p->emission.bursts = {{0, live ? 3 : 0}};
    return p;
  };
  particles("over13", 13, true);
  particles("between", 12, true);
  particles("empty", 12, false);
  particles("under", 0, true);
  Frame();
  // By order this is under at 0, the sprite at 5, between at 12, then the sprite at 13 and the
  // system at 13. The empty system is left out.
  EXPECT_EQ(renderer_.calls, (std::vector<std::string>{"begin", "particles under", "draw", "particles between", "draw",
                                                       "particles over13", "end"}))
      << "a system goes over the sprites of its own order and under those above";
}

TEST_F(RenderSystemTest, TheDrawOffsetMovesThePictureButNotTheCameraTheGameUses) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  SpriteRenderer* s = Sprite(0, 0);
  s->flash = 0.6f;
  camera->drawOffset = {0.2f, -0.1f};
  Frame();
  // The offset is added to the view handed to the renderer: (0, 0) becomes (0.2, -0.1). The view
  // that game code asks for, checked next, stays at the camera's own position.
  EXPECT_EQ(renderer_.view.position, (Vector3{0.2f, -0.1f, -10}));
  EXPECT_EQ(Camera::MainView().position, (Vector3{0, 0, -10}));
  ASSERT_EQ(renderer_.draws.size(), 1u);
  EXPECT_FLOAT_EQ(renderer_.draws[0].flash, 0.6f);
}


TEST_F(RenderSystemTest, TemplatesLoadedSinceTheLastFrameAndANewSceneHaveTheirSpritesPreparedAtTheirScale) {
  GameObject* root = TemplateStore::Get().CreateRoot("blast");
  root->transform()->SetLocalScale({2.5f, 2.5f, 1});
  GameObject* ring = TemplateStore::Get().CreateChild("ring", root->transform());
  ring->AddComponent<SpriteRenderer>()->sprite = qv::Sprite::Find("white");
  TemplateStore::Get().Add("blast", root);
  SpriteRenderer* flash = Sprite(0, 18);
  flash->transform()->SetLocalScale({0.5f, 0.5f, 1});
  // A hidden sprite may be shown at any later moment, so its picture has to be prepared even
  // though it is not drawn now.
  flash->gameObject()->SetActive(false);
  Frame();
  ASSERT_EQ(renderer_.prepared.size(), 2u) << "the template's picture and the scene's hidden one";
  // The ring has no scale of its own, so 2.5 comes from its parent. This shows that the scale is
  // taken through the whole hierarchy.
  EXPECT_EQ(renderer_.prepared[0], (std::pair<std::string, float>{"white", 2.5f}));
  EXPECT_EQ(renderer_.prepared[1], (std::pair<std::string, float>{"white", 0.5f}));
  EXPECT_TRUE(renderer_.draws.empty()) << "neither is drawn";

  Frame();
  // The list is not cleared between frames, so a size of 2 means the second frame added nothing.
  EXPECT_EQ(renderer_.prepared.size(), 2u) << "nothing new, nothing prepared";
  EXPECT_TRUE(renderer_.canvasRoots.empty()) << "interface images only when asked for";
}
