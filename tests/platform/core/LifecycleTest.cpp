/*
 * Pins down when component hooks run and what objects look like in between: creation, copying,
 * activation, destruction, parenting and scene unload. A recording component adds "label.Hook" to
 * one shared list, and the tests compare that list after stepping the engine frame by frame.
 * Because the list outlives a test, it is cleared in SetUp, and again inside tests that care only
 * about what follows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

struct Recorder : Component {
  // Tests overwrite this after AddComponent returns. On an active scene object Awake and OnEnable
  // have run by then, so those two calls are recorded as "r".
  std::string label = "r";
  Ref<GameObject> partner;
  void Awake() override { Calls().push_back(label + ".Awake"); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void Update() override { Calls().push_back(label + ".Update"); }
  void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
  static void Fields(FieldList<Recorder, Component>& f) {
    f.Add("label", &Recorder::label).Add("partner", &Recorder::partner);
  }
};
const RegisterComponent<Recorder> registered("LifecycleRecorder");

class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
  }
  // One frame is a sixtieth of a second, which the delayed destroy test counts on.
  static void Frame() { Engine::Step(1.0f / 60); }
};

using Calls_t = std::vector<std::string>;

TEST_F(Lifecycle, ActiveCopyOfTemplateRunsAwakeAndOnEnableAtOnceThenStartBeforeFirstUpdate) {
  GameObject* tpl = TemplateStore::Get().CreateRoot("thing");
  // Adding a component to a template runs no hooks, so the label is in place before the copy's
  // Awake records it.
  tpl->AddComponent<Recorder>()->label = "a";
  EXPECT_TRUE(Calls().empty()) << "templates never run";

  GameObject* copy = Instantiate(tpl);
  EXPECT_EQ(Calls(), (Calls_t{"a.Awake", "a.OnEnable"}));
  Frame();
  EXPECT_EQ(Calls(), (Calls_t{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
  EXPECT_NE(copy, tpl);
  EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(Lifecycle, InactiveCopyWaitsForActivation) {
  GameObject* tpl = TemplateStore::Get().CreateRoot("thing");
  tpl->AddComponent<Recorder>()->label = "b";
  // The copy takes over the inactive state, so not even Awake runs until it is activated.
  tpl->SetActive(false);
  GameObject* copy = Instantiate(tpl);
  Frame();
  EXPECT_TRUE(Calls().empty());
  copy->SetActive(true);
  EXPECT_EQ(Calls(), (Calls_t{"b.Awake", "b.OnEnable"}));
  copy->SetActive(false);
  copy->SetActive(true);
  EXPECT_EQ(Calls(), (Calls_t{"b.Awake", "b.OnEnable", "b.OnDisable", "b.OnEnable"})) << "Awake runs once";
}

TEST_F(Lifecycle, InstantiateCopiesFieldsAndRemapsReferencesInsideTheTree) {
  GameObject* tpl = TemplateStore::Get().CreateRoot("ship");
  GameObject* gun = TemplateStore::Get().CreateChild("gun", tpl->transform());
  GameObject* outside = GameObject::Create("outside");
  auto* r = tpl->AddComponent<Recorder>();
  r->label = "ship";
  // One reference stays inside the copied tree and the other, set below, leaves it. Only the first
  // may be redirected to the copy.
  r->partner = gun;
  auto* g = gun->AddComponent<Recorder>();
  g->label = "gun";
  g->partner = outside;

  GameObject* copy = Instantiate(tpl, Vector3{1, 2, 0}, 90);
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->label, "ship");
  ASSERT_TRUE(rc->partner);
  EXPECT_EQ(rc->partner.get(), copy->transform()->GetChild(0)->gameObject()) << "points into the copy";
  EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->GetComponent<Recorder>()->partner.get(), outside);
  EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 0}));
  EXPECT_FLOAT_EQ(copy->transform()->rotation(), 90);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndRefsThenReadNull) {
  GameObject* go = GameObject::Create("doomed");
  auto* rec = go->AddComponent<Recorder>();
  rec->label = "d";
  Ref<GameObject> ref = go;
  Ref<Recorder> cref = rec;
  // Gets Awake, OnEnable and Start out of the way, so the list cleared next will hold only the
  // last frame.
  Frame();
  Calls().clear();

  Destroy(go);
  EXPECT_TRUE(ref) << "still there for the rest of the frame";
  EXPECT_EQ(GameObject::Find("doomed"), go);
  // The object still gets its Update and LateUpdate in this frame; OnDisable and OnDestroy follow
  // at the end of it.
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(GameObject::Find("doomed"), nullptr);
  EXPECT_EQ(Calls(), (Calls_t{"d.Update", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledSeconds) {
  GameObject* go = GameObject::Create("later");
  Ref<GameObject> ref = go;
  Destroy(go, 0.5f);
  // Half a second is 30 frames of 1/60: after 29 the object must still exist, and the next one
  // removes it.
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_TRUE(ref);
  Frame();
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, HidingAParentDisablesTheSubtreeAndFindSeesActiveObjectsOnly) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  child->SetTag("enemy");
  child->AddComponent<Recorder>()->label = "c";
  EXPECT_EQ(GameObject::FindWithTag("enemy"), child);
  parent->SetActive(false);
  // The child's own flag is untouched; it is inactive only through its parent, so showing the
  // parent is enough to bring it back.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(GameObject::FindWithTag("enemy"), nullptr);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_EQ(Calls().back(), "c.OnDisable");
  parent->SetActive(true);
  EXPECT_EQ(GameObject::Find("parent/child"), child);
}

TEST_F(Lifecycle, ComponentsUpdateInCreationOrderAndDisabledOnesAreSkipped) {
  auto* a = GameObject::Create("a")->AddComponent<Recorder>();
  a->label = "a";
  auto* b = GameObject::Create("b")->AddComponent<Recorder>();
  b->label = "b";
  Frame();
  Calls().clear();
  a->SetEnabled(false);
  Frame();
  EXPECT_EQ(Calls(), (Calls_t{"a.OnDisable", "b.Update", "b.LateUpdate"}));
}

// The walks skip what waits hidden without reading it, yet see each change at the moment they come
// to a component: one shown by an earlier component's Update still updates in the same walk, one
// hidden does not, and the order stays the creation order after gaps close.
TEST_F(Lifecycle, WalksSeeEachComponentAsItIsWhenTheyReachItAmongManyHiddenOnes) {
  struct Switcher : Component {
    std::vector<GameObject*> hide, show;
    void Update() override {
      // Acts in the middle of the engine's walk over components. Clearing both lists afterwards
      // makes each request happen once.
      for (GameObject* go : hide) go->SetActive(false);
      for (GameObject* go : show) go->SetActive(true);
      hide.clear();
      show.clear();
    }
  };
  // Created before the recorders, so its Update comes first and its changes are in force when the
  // walk reaches them.
  auto* switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
  std::vector<GameObject*> objects;
  for (int i = 0; i < 200; ++i) {
    objects.push_back(GameObject::Create("o" + std::to_string(i)));
    objects.back()->AddComponent<Recorder>()->label = std::to_string(i);
  }
  Frame();
  // Leaves 0, 70 and 140 active, with long hidden runs between them.
  for (int i = 0; i < 200; ++i)
    if (i % 70 != 0) objects[i]->SetActive(false);
  auto updates = [] {
    Calls_t seen;
    // The leading dot keeps ".LateUpdate" from matching. The 7 characters cut off are ".Update",
    // which leaves the label.
    for (const std::string& call : Calls())
      if (call.ends_with(".Update")) seen.push_back(call.substr(0, call.size() - 7));
    Calls().clear();
    return seen;
  };
  Calls().clear();
  Frame();
  EXPECT_EQ(updates(), (Calls_t{"0", "70", "140"}));

  // 140 is hidden before the walk gets to it and must not update, while 65 and 199 are shown in
  // time to do so in the same frame.
  switcher->hide = {objects[140]};
  switcher->show = {objects[65], objects[199]};
  Frame();
  EXPECT_EQ(updates(), (Calls_t{"0", "65", "70", "199"}));

  // Removes everything between 0 and 140 except 65 and 70. The frame below carries out the
  // destruction and closes the gaps.
  for (int i = 1; i < 140; ++i)
    if (i != 65 && i != 70) Destroy(objects[i]);
  Frame();
  Calls().clear();
  // 150 is activated before 140 on purpose: creation order decides, not the order of activation.
  objects[150]->SetActive(true);
  objects[140]->SetActive(true);
  Frame();
  EXPECT_EQ(updates(), (Calls_t{"0", "65", "70", "140", "150", "199"}));
}

TEST_F(Lifecycle, ParentingKeepsWorldPositionAndDerivesWorldValues) {
  GameObject* p = GameObject::Create("p");
  p->transform()->SetLocalPosition({2, 0, 0});
  p->transform()->SetLocalRotation(90);
  p->transform()->SetLocalScale({2, 2, 1});
  GameObject* c = GameObject::Create("c");
  c->transform()->SetPosition({2, 3, 0});
  // Keeps the world position. The child is 3 above the parent; turning that back by 90 degrees
  // gives 3 along x, and the scale of 2 halves it to 1.5.
  c->transform()->SetParent(p->transform(), true);
  Vector3 world = c->transform()->position();
  EXPECT_NEAR(world.x, 2, 1e-5);
  EXPECT_NEAR(world.y, 3, 1e-5);
  Vector3 local = c->transform()->localPosition();
  EXPECT_NEAR(local.x, 1.5, 1e-5);  // 3 up in the world is 1.5 along the parent's rotated, doubled x
  EXPECT_NEAR(local.y, 0, 1e-5);
  // With false the local values are kept instead, so the local x of 1.5 becomes the world x.
  c->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(c->transform()->position().x, 1.5, 1e-5);
}

TEST_F(Lifecycle, SceneUnloadKeepsPersistentObjects) {
  GameObject* keep = GameObject::Create("keep");
  DontDestroyOnLoad(keep);
  // The child is not marked itself and survives because its parent is.
  GameObject* child = GameObject::Create("kid", keep->transform());
  Ref<GameObject> gone = GameObject::Create("gone");
  Scene::Current().UnloadNonPersistent();
  EXPECT_FALSE(gone);
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(GameObject::Find("kid"), child);
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    void Update() override {
      // The new recorder's Awake and OnEnable run inside this call, during the walk, but its Start
      // has to wait for the next frame. The flag limits the test to one such object.
      if (!done) GameObject::Create("late")->AddComponent<Recorder>()->label = "late";
      done = true;
    }
    bool done = false;
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  Frame();
  // AddComponent on an active object runs Awake and OnEnable before the label is set.
  EXPECT_EQ(Calls(), (Calls_t{"r.Awake", "r.OnEnable"}));
  Frame();
  EXPECT_EQ(Calls(), (Calls_t{"r.Awake", "r.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

}  // namespace
