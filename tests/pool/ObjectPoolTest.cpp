/*
 * Checks which copy the object pool hands out, in what state, and what becomes of it when it is
 * recycled or destroyed. Copies of a pooled template wait inactive under the pool's transform;
 * Spawn takes one or makes another, and Recycle puts it back, but destroys an object the pool does
 * not count as spawned. The small components on the templates are probes that record callbacks and
 * hold state for the pool to restore. Destroy takes effect at the end of a frame, so tests step
 * one before they expect a Ref to turn false.
 */
#include "pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "pool/ObjectPoolExtensions.h"
#include "support/EngineTest.h"

using qv::GameObject;
using qv::Vector3;
using Mode = ObjectPool::StartupPoolMode;

namespace {

// Counts the callbacks an object receives and notes where it stood when it woke. A copy placed
// only after its activation would show a different awakePosition.
struct Counter : qv::Component {
  int awakes = 0;
  int enables = 0;
  int disables = 0;
  Vector3 awakePosition;
  void Awake() override {
    ++awakes;
    awakePosition = transform()->position();
  }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

// Carries no data. It serves as a second component through which an object can be recycled, and as
// one whose enabled flag can be changed.
struct Hitbox : qv::Component {};

// A spawner writes `speed` after the spawn; Start reads it.
struct Flight : qv::Component {
  // The tests use 5, 9 and 7, so a value read back tells whether it came from the template, from
  // the last use or from the spawner.
  float speed = 1;
  int starts = 0;
  float startedWith = 0;
  void Start() override {
    ++starts;
    startedWith = speed;
  }
  // Listing speed makes it a field of the registered type, and the pool sets it back to the
  // template's value on reuse. The field starts is not listed and keeps counting from one use to
  // the next.
  static void Fields(qv::FieldList<Flight, qv::Component>& f) { f.Add("speed", &Flight::speed); }
};
const qv::RegisterComponent<Flight> registeredFlight("PoolTestFlight");

Counter* C(GameObject* go) { return go->GetComponent<Counter>(); }

// Turns a list into a set, so that a comparison ignores order. It would hide duplicates too, so a
// test that cares about them checks the list's size as well.
std::set<GameObject*> Objects(const ObjectPool::ObjectList& list) {
  std::set<GameObject*> out;
  for (const auto& r : list) out.insert(r.get());
  return out;
}

// Allows for rounding, since positions and scales seen through a rotated or scaled parent are
// seldom exact.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class ObjectPoolTest : public EngineTest {
 protected:
  // The template lives in the template store, not in the scene. Its active flag matters: a copy
  // made by Spawn when the pool is empty takes it over.
  static GameObject* MakeTemplate(std::string name, bool active = true) {
    GameObject* t = qv::TemplateStore::Get().CreateRoot(std::move(name));
    t->AddComponent<Counter>();
    t->AddComponent<Hitbox>();
    t->SetActive(active);
    return t;
  }
  // Like a pool object from a scene file: its fields are set before it is created.
  static ObjectPool* MakePool(Mode mode, std::vector<ObjectPool::StartupPool> pools) {
    GameObject* go = GameObject::Create("Pool");
    // While the object is inactive its components do not wake, so the mode and the list below are
    // in place before the pool acts on them.
    go->SetActive(false);
    auto* pool = go->AddComponent<ObjectPool>();
    pool->startupPoolMode = mode;
    pool->startupPools = std::move(pools);
    // The pool wakes here. With AtCreation its copies exist before this method returns.
    go->SetActive(true);
    return pool;
  }
  // One step at 60 frames a second. Tests call it to let Start run and to let pending destroys
  // happen.
  static void Frame() { qv::Engine::Step(1 / 60.f); }
};

TEST_F(ObjectPoolTest, StartupPoolOfThreeIsUsedThenGrowsByTheCopiesRecycled) {
  GameObject* bullet = MakeTemplate("Bullet");
  ObjectPool* pool = MakePool(Mode::AtCreation, {{3, bullet}});
  ASSERT_EQ(ObjectPool::instance(), pool);
  qv::Transform* home = pool->transform();
  ASSERT_EQ(home->childCount(), 3);
  std::vector<GameObject*> made;
  for (int i = 0; i < 3; ++i) {
    GameObject* copy = home->GetChild(i)->gameObject();
    EXPECT_FALSE(copy->activeSelf());
    // Waiting copies have not woken, although their template is active. Awake comes with the first
    // spawn.
    EXPECT_EQ(C(copy)->awakes, 0);
    made.push_back(copy);
  }
  // Making inactive copies must not leave the template itself switched off.
  EXPECT_TRUE(bullet->activeSelf());

  std::vector<GameObject*> spawned;
  for (int i = 0; i < 4; ++i) spawned.push_back(ObjectPool::Spawn(bullet, Vector3(float(i), 0)));
  // The pool hands out waiting copies in the order they were made. The fourth spawn finds none
  // left, so the pool makes a new copy and tracks it like the others.
  EXPECT_EQ(std::vector<GameObject*>(spawned.begin(), spawned.begin() + 3), made);
  EXPECT_EQ(std::set<GameObject*>(spawned.begin(), spawned.end()).size(), 4u);
  for (GameObject* s : spawned) {
    EXPECT_TRUE(s->activeInHierarchy());
    EXPECT_EQ(C(s)->awakes, 1);
    EXPECT_TRUE(ObjectPool::IsSpawned(s));
  }
  EXPECT_EQ(ObjectPool::CountPooled(bullet), 0);
  EXPECT_EQ(ObjectPool::CountSpawned(bullet), 4);

  for (GameObject* s : spawned) ObjectPool::Recycle(s);
  // The pool keeps the extra copy: it began with three and now holds four.
  EXPECT_EQ(ObjectPool::CountPooled(bullet), 4);
  EXPECT_EQ(ObjectPool::CountAllPooled(), 4);
  EXPECT_EQ(ObjectPool::CountSpawned(bullet), 0);
  EXPECT_EQ(home->childCount(), 4);
  for (GameObject* s : spawned) EXPECT_FALSE(s->activeSelf());
}

TEST_F(ObjectPoolTest, RecycledObjectWaitsUnderThePoolWhereItWasAndRespawnsWhereAsked) {
  GameObject* coin = MakeTemplate("Coin");
  ObjectPool::CreatePool(coin, 1);
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetPosition({2, 3});
  holder->transform()->SetLocalRotation(90);

  // The holder's quarter turn takes the local offset (1, 0) to (0, 1), so the copy stands at (2,
  // 3) + (0, 1) = (2, 4).
  GameObject* obj = ObjectPool::Spawn(coin, holder->transform(), {1, 0}, 0);
  const Vector3 world = obj->transform()->position();
  ExpectNear(world, {2, 4});
  ObjectPool::Recycle(obj);
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(C(obj)->disables, 1);
  EXPECT_EQ(obj->transform()->parent(), ObjectPool::instance()->transform());
  // Moving under the pool's transform keeps the world position; only the parent changes.
  ExpectNear(obj->transform()->position(), world);

  EXPECT_EQ(ObjectPool::Spawn(coin, {-1, 5}), obj);
  EXPECT_TRUE(obj->activeInHierarchy());
  EXPECT_EQ(obj->transform()->parent(), nullptr);
  EXPECT_EQ(obj->transform()->position(), Vector3(-1, 5));
  // An object wakes once in its life, but OnEnable runs on each activation. A component that must
  // set itself up for every use cannot rely on Awake.
  EXPECT_EQ(C(obj)->awakes, 1);
  EXPECT_EQ(C(obj)->enables, 2);
}

// What the copy's last use changed is put back, what the spawner writes after the spawn is what
// Start reads, its body starts at rest and its sprite is drawn over older ones, as a new copy's.
TEST_F(ObjectPoolTest, ACopyTakenAgainComesBackAsANewCopyWould) {
  GameObject* shot = qv::TemplateStore::Get().CreateRoot("Shot");
  shot->AddComponent<Flight>()->speed = 5;
  shot->AddComponent<qv::Rigidbody2D>()->gravityScale = 0;
  shot->AddComponent<qv::SpriteRenderer>();
  GameObject* trail = qv::TemplateStore::Get().CreateChild("Trail", shot->transform());
  // The child starts inactive with a disabled component, the opposite of what the test sets later,
  // so both flags have to be restored below the root as well.
  trail->SetActive(false);
  trail->AddComponent<Hitbox>()->SetEnabled(false);
  ObjectPool::CreatePool(shot, 1);

  GameObject* copy = ObjectPool::Spawn(shot, {0, 0});
  Frame();
  auto* flight = copy->GetComponent<Flight>();
  EXPECT_EQ(flight->starts, 1);
  EXPECT_EQ(flight->startedWith, 5);
  GameObject* copyTrail = copy->transform()->GetChild(0)->gameObject();
  // From here on the copy is changed in every respect that reuse must undo: a field, a child's
  // active flag, a component's enabled flag, scale, tag and velocity.
  flight->speed = 9;
  copyTrail->SetActive(true);
  copyTrail->GetComponent<Hitbox>()->SetEnabled(true);
  copy->transform()->SetLocalScale({2, 2, 1});
  copy->SetTag("Spent");
  copy->GetComponent<qv::Rigidbody2D>()->SetVelocity({1, 1});
  // Created after the copy, so its sprite has the higher creation order until the copy is spawned
  // again.
  auto* younger = GameObject::Create("Younger")->AddComponent<qv::SpriteRenderer>();
  Frame();
  ObjectPool::Recycle(copy);

  ASSERT_EQ(ObjectPool::Spawn(shot, {1, 2}), copy);
  EXPECT_EQ(flight->speed, 5);
  EXPECT_FALSE(copyTrail->activeSelf());
  EXPECT_FALSE(copyTrail->GetComponent<Hitbox>()->enabled());
  EXPECT_EQ(copy->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(copy->tag(), "Untagged");
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2));
  EXPECT_EQ(copy->GetComponent<qv::Rigidbody2D>()->velocity(), qv::Vector2(0, 0));
  EXPECT_GT(copy->GetComponent<qv::SpriteRenderer>()->creationOrder(), younger->creationOrder());
  // Written after the spawn but before the next frame. Start runs again in that frame, not inside
  // Spawn, and so reads 7 rather than the template's 5.
  flight->speed = 7;
  EXPECT_EQ(flight->starts, 1);
  Frame();
  EXPECT_EQ(flight->starts, 2);
  EXPECT_EQ(flight->startedWith, 7);
}

TEST_F(ObjectPoolTest, EverySpawnFormPlacesTheCopyAsAskedBeforeItWakes) {
  // The parent is moved, turned and doubled in size, so local and world values differ. Local (1,
  // 2) doubles to (2, 4), turns to (-4, 2) and ends at world (6, 2).
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0});
  parent->transform()->SetLocalRotation(90);
  parent->transform()->SetLocalScale({2, 2, 1});
  qv::Transform* p = parent->transform();
  using Spawner = std::function<GameObject*(GameObject*)>;
  struct Case {
    const char* form;
    Spawner spawn;
    qv::Transform* parent;
    Vector3 local;
    float rotation;
  };
  // A position or rotation that a form leaves out becomes zero; it is not taken from the template,
  // which stands at (5, 5) and is turned by 45.
  const Case cases[] = {
      {"parent, position, rotation", [&](GameObject* t) { return ObjectPool::Spawn(t, p, {1, 2}, 30); }, p, {1, 2}, 30},
      {"parent, position", [&](GameObject* t) { return ObjectPool::Spawn(t, p, {1, 2}); }, p, {1, 2}, 0},
      {"position, rotation", [](GameObject* t) { return ObjectPool::Spawn(t, {1, 2}, 30); }, nullptr, {1, 2}, 30},
      {"parent", [&](GameObject* t) { return ObjectPool::Spawn(t, p); }, p, {}, 0},
      {"position", [](GameObject* t) { return ObjectPool::Spawn(t, {1, 2}); }, nullptr, {1, 2}, 0},
      {"template only", [](GameObject* t) { return ObjectPool::Spawn(t); }, nullptr, {}, 0},
  };
  // Each form runs with and without a pool, because callers must get the same placement either
  // way. Only IsSpawned tells the two apart.
  for (bool pooled : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.form) + (pooled ? ", pooled" : ", unpooled"));
      GameObject* t = MakeTemplate(c.form);
      t->transform()->SetLocalPosition({5, 5});
      t->transform()->SetLocalRotation(45);
      t->transform()->SetLocalScale({3, 3, 1});
      if (pooled) ObjectPool::CreatePool(t, 1);
      GameObject* obj = c.spawn(t);
      EXPECT_EQ(obj->transform()->parent(), c.parent);
      EXPECT_EQ(obj->transform()->localPosition(), c.local);
      EXPECT_EQ(obj->transform()->localRotation(), c.rotation);
      // The copy keeps the template's size in the world. Under the doubled parent its local scale
      // therefore has to be 1.5, as 2 * 1.5 = 3.
      ExpectNear(obj->transform()->lossyScale(), {3, 3, 1});
      EXPECT_EQ(C(obj)->awakes, 1);
      ExpectNear(C(obj)->awakePosition, obj->transform()->position());
      EXPECT_EQ(ObjectPool::IsSpawned(obj), pooled);
    }
  }
}

TEST_F(ObjectPoolTest, RecyclingWhatThePoolDidNotHandOutDestroysItAtTheEndOfTheFrame) {
  GameObject* pooled = MakeTemplate("Pooled");
  ObjectPool::CreatePool(pooled, 1);
  GameObject* unpooled = MakeTemplate("Unpooled");
  // None of the three is recorded as spawned. The last one shows that coming from a pooled
  // template is not enough; the copy must have been handed out by the pool.
  const struct {
    const char* what;
    std::function<GameObject*()> make;
  } cases[] = {
      {"scene object", [] { return GameObject::Create("Rock"); }},
      {"copy of an unpooled template", [&] { return ObjectPool::Spawn(unpooled, {1, 1}); }},
      {"copy of a pooled template made outside the pool", [&] { return qv::Instantiate(pooled); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qv::Ref<GameObject> obj = c.make();
    ObjectPool::Recycle(obj.get());
    // Recycle asks for the destroy but does not carry it out at once, so code later in the same
    // frame can still reach the object.
    EXPECT_TRUE(obj);
    Frame();
    EXPECT_FALSE(obj);
    EXPECT_EQ(ObjectPool::CountPooled(pooled), 1);
  }
}

TEST_F(ObjectPoolTest, PooledCopyDestroyedByOtherCodeIsSkipped) {
  // A waiting copy can be gone already or only marked for destruction. The pool must pass over
  // both, though in the second case the object still exists.
  for (bool frameBetween : {false, true}) {
    SCOPED_TRACE(frameBetween ? "destroyed in an earlier frame" : "destroy pending in this frame");
    qv::Engine::Reset();
    GameObject* enemy = MakeTemplate("Enemy");
    ObjectPool::CreatePool(enemy, 2);
    qv::Transform* home = ObjectPool::instance()->transform();
    qv::Ref<GameObject> first = home->GetChild(0)->gameObject();
    qv::Ref<GameObject> second = home->GetChild(1)->gameObject();
    qv::Destroy(first.get());
    if (frameBetween) Frame();
    EXPECT_EQ(ObjectPool::CountPooled(enemy), 1);

    EXPECT_EQ(ObjectPool::Spawn(enemy), second.get());
    // Of the two copies one is destroyed and the other is in use, so this spawn has to make a new
    // one.
    qv::Ref<GameObject> grown = ObjectPool::Spawn(enemy);
    EXPECT_NE(grown.get(), first.get());
    Frame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second && grown);
    EXPECT_EQ(ObjectPool::CountSpawned(enemy), 2);
  }
}

TEST_F(ObjectPoolTest, RecyclingTwiceDestroysTheCopyAndTheNextSpawnMakesANewOne) {
  GameObject* effect = MakeTemplate("Effect");
  ObjectPool::CreatePool(effect, 0);
  qv::Ref<GameObject> obj = ObjectPool::Spawn(effect);
  ObjectPool::Recycle(obj.get());
  // The first call put the copy back, so it no longer counts as spawned. This call treats it as a
  // foreign object and destroys it, and it must also leave the waiting list, or a later spawn
  // would hand out a dying object.
  ObjectPool::Recycle(obj.get());
  EXPECT_EQ(ObjectPool::CountPooled(effect), 0);

  // In the same frame, before the destroy happens.
  qv::Ref<GameObject> next = ObjectPool::Spawn(effect);
  EXPECT_NE(next.get(), obj.get());
  Frame();
  EXPECT_FALSE(obj);
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->activeInHierarchy());
  EXPECT_TRUE(ObjectPool::IsSpawned(next.get()));
}

// Slots are reused, so a slot number alone does not identify an object. A pool that matched by
// slot only would take the stranger for its old copy and keep it instead of destroying it.
TEST_F(ObjectPoolTest, NewObjectInADestroyedCopysSlotIsNotTakenForIt) {
  GameObject* enemy = MakeTemplate("Enemy");
  ObjectPool::CreatePool(enemy, 0);
  GameObject* copy = ObjectPool::Spawn(enemy);
  const uint32_t slot = copy->slotIndex();
  qv::Destroy(copy);
  Frame();
  qv::Ref<GameObject> stranger = GameObject::Create("Stranger");
  ASSERT_EQ(stranger->slotIndex(), slot);  // the table reuses the freed slot first

  EXPECT_FALSE(ObjectPool::IsSpawned(stranger.get()));
  EXPECT_EQ(ObjectPool::CountSpawned(enemy), 0);
  ObjectPool::Recycle(stranger.get());
  Frame();
  EXPECT_FALSE(stranger);
  EXPECT_EQ(ObjectPool::CountPooled(enemy), 0);
}

// With nothing waiting, Spawn makes a plain copy, which takes over the template's inactive flag
// and does not wake. The pool still tracks it, so it can be recycled like any other.
TEST_F(ObjectPoolTest, InactiveTemplateWithAnEmptyPoolYieldsAnInactiveCopy) {
  GameObject* hidden = MakeTemplate("Hidden", false);
  ObjectPool::CreatePool(hidden, 0);
  GameObject* obj = ObjectPool::Spawn(hidden, {1, 2});
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(C(obj)->awakes, 0);
  EXPECT_TRUE(ObjectPool::IsSpawned(obj));

  // Reused from the pool, the same copy is activated.
  ObjectPool::Recycle(obj);
  EXPECT_EQ(ObjectPool::Spawn(hidden), obj);
  EXPECT_TRUE(obj->activeInHierarchy());
  EXPECT_EQ(C(obj)->awakes, 1);
  EXPECT_FALSE(hidden->activeSelf());
}

TEST_F(ObjectPoolTest, CreatePoolIgnoresAbsentAndAlreadyPooledTemplates) {
  // An absent template is accepted without a failure: no pool is made, and Spawn returns null for
  // it.
  ObjectPool::CreatePool(nullptr, 3);
  EXPECT_EQ(ObjectPool::CountAllPooled(), 0);
  EXPECT_EQ(ObjectPool::Spawn(nullptr), nullptr);

  for (int size : {0, -1}) {
    SCOPED_TRACE(size);
    GameObject* t = MakeTemplate("Empty" + std::to_string(size));
    ObjectPool::CreatePool(t, size);
    EXPECT_EQ(ObjectPool::CountPooled(t), 0);
    ObjectPool::Recycle(ObjectPool::Spawn(t));
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);  // the pool was registered, so the copy is kept
    // The template already has a pool, so the size given here has no effect: one copy waits, not
    // five or six.
    ObjectPool::CreatePool(t, 5);
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);
  }
}

// The original may be an active object in the scene. It stays active, its waiting copies do not
// wake, and Spawn returns a copy, not the original.
TEST_F(ObjectPoolTest, SceneObjectCanBeTheOriginal) {
  GameObject* original = GameObject::Create("Original");
  original->AddComponent<Counter>();
  ObjectPool::CreatePool(original, 2);
  EXPECT_TRUE(original->activeInHierarchy());
  EXPECT_EQ(ObjectPool::CountPooled(original), 2);
  for (const auto& copy : ObjectPool::GetPooled(original)) EXPECT_EQ(C(copy.get())->awakes, 0);
  GameObject* obj = ObjectPool::Spawn(original, {0, 1});
  EXPECT_NE(obj, original);
  EXPECT_EQ(C(obj)->awakes, 1);
}

TEST_F(ObjectPoolTest, GetSpawnedMakesOrFillsAList) {
  GameObject* a = MakeTemplate("A");
  GameObject* b = MakeTemplate("B");
  ObjectPool::CreatePool(a, 1);
  ObjectPool::CreatePool(b, 0);
  GameObject* a1 = ObjectPool::Spawn(a);
  GameObject* a2 = ObjectPool::Spawn(a);
  GameObject* b1 = ObjectPool::Spawn(b);

  EXPECT_EQ(Objects(ObjectPool::GetSpawned(a)), (std::set{a1, a2}));
  ObjectPool::ObjectList list{b1};
  // The third argument set to true keeps what the list holds, so b1 stays in front and the two
  // copies of the first template follow: three entries. The caller's own list is returned.
  EXPECT_EQ(&ObjectPool::GetSpawned(a, list, true), &list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], b1);
  EXPECT_EQ(Objects(list), (std::set{a1, a2, b1}));
  // Without that argument the list is cleared first, so b1 is gone.
  ObjectPoolExtensions::GetSpawned(a, list);
  EXPECT_EQ(Objects(list), (std::set{a1, a2}));

  ObjectPool::Recycle(a1);
  EXPECT_EQ(Objects(ObjectPool::GetPooled(a)), (std::set{a1}));
  EXPECT_EQ(Objects(ObjectPool::GetSpawned(a)), (std::set{a2}));
  // The second template has nothing waiting, as its one copy is in use, so appending adds nothing.
  // The list is a snapshot and still holds a1, which has been recycled since.
  ObjectPool::GetPooled(b, list, true);
  EXPECT_EQ(Objects(list), (std::set{a1, a2}));
}

TEST_F(ObjectPoolTest, RecycleAllAndDestroyAll) {
  GameObject* a = MakeTemplate("A");
  GameObject* b = MakeTemplate("B");
  ObjectPool::CreatePool(a, 0);
  ObjectPool::CreatePool(b, 0);
  qv::Ref<GameObject> a1 = ObjectPool::Spawn(a);
  qv::Ref<GameObject> a2 = ObjectPool::Spawn(a);
  qv::Ref<GameObject> b1 = ObjectPool::Spawn(b);

  // With a template as argument, only that template's copies go back. The call without one below
  // takes in the remaining b1, which makes 2 + 1 = 3 waiting.
  ObjectPool::RecycleAll(a);
  EXPECT_EQ(ObjectPool::CountPooled(a), 2);
  EXPECT_TRUE(ObjectPool::IsSpawned(b1.get()));
  ObjectPool::RecycleAll();
  EXPECT_EQ(ObjectPool::CountAllPooled(), 3);

  // Leaves one copy in use and one waiting, so DestroyAll has to deal with both kinds. The counts
  // drop at once, while the objects last until the frame ends.
  ObjectPool::Spawn(a);
  ObjectPool::DestroyAll(a);
  EXPECT_EQ(ObjectPool::CountSpawned(a), 0);
  EXPECT_EQ(ObjectPool::CountPooled(a), 0);
  Frame();
  EXPECT_FALSE(a1 || a2);
  EXPECT_TRUE(b1);
  ObjectPool::Recycle(ObjectPool::Spawn(a));
  EXPECT_EQ(ObjectPool::CountPooled(a), 1);  // the pool stays registered
}

TEST_F(ObjectPoolTest, StartupModesDecideWhenThePoolsAreMade) {
  const struct {
    Mode mode;
    int atCreation;
    int afterFirstFrame;
  } cases[] = {{Mode::AtCreation, 2, 2}, {Mode::AtFirstFrame, 0, 2}, {Mode::CallManually, 0, 0}};
  // The count is read right after the pool wakes and again after one frame, which tells the three
  // modes apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    qv::Engine::Reset();
    GameObject* t = MakeTemplate("Chicken");
    MakePool(c.mode, {{2, t}});
    EXPECT_EQ(ObjectPool::CountPooled(t), c.atCreation);
    Frame();
    EXPECT_EQ(ObjectPool::CountPooled(t), c.afterFirstFrame);
    // In the first two modes the startup pools exist already and in the manual mode this call
    // makes them. Repeating it adds nothing: two copies stay two.
    ObjectPool::CreateStartupPools();
    ObjectPool::CreateStartupPools();
    EXPECT_EQ(ObjectPool::CountPooled(t), 2);
    EXPECT_EQ(ObjectPool::instance()->transform()->childCount(), 2);
  }
}

TEST_F(ObjectPoolTest, InstanceIsTheNewestPoolThenAnyPoolFoundThenANewOne) {
  qv::Ref<ObjectPool> first = MakePool(Mode::CallManually, {});
  ObjectPool* second = MakePool(Mode::CallManually, {});
  EXPECT_EQ(ObjectPool::instance(), second);
  // With the newest pool gone, the lookup has to find the older one still in the scene instead of
  // making a new one.
  qv::Destroy(second->gameObject());
  Frame();
  EXPECT_EQ(ObjectPool::instance(), first.get());

  qv::Destroy(first->gameObject());
  Frame();
  ObjectPool* made = ObjectPool::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(first);
  // The pool made on demand sits at the scene's root without any offset, turn or scaling, so
  // copies parented under it are not distorted.
  EXPECT_EQ(made->gameObject()->name(), "ObjectPool");
  EXPECT_EQ(made->transform()->parent(), nullptr);
  EXPECT_EQ(made->transform()->localPosition(), Vector3());
  EXPECT_EQ(made->transform()->localRotation(), 0);
  EXPECT_EQ(made->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(ObjectPool::instance(), made);
}

TEST_F(ObjectPoolTest, SceneChangeTakesThePoolAwayAndTheNextUseStartsAFreshOne) {
  GameObject* chicken = MakeTemplate("Chicken");
  qv::Ref<ObjectPool> old = MakePool(Mode::AtCreation, {{2, chicken}});
  qv::Ref<GameObject> spawned = ObjectPool::Spawn(chicken);
  qv::Ref<GameObject> pooled = ObjectPool::GetPooled(chicken).front();

  // The unload takes effect at once, without a frame in between: the pool, its waiting copy and
  // the copy in use are all gone.
  qv::Scene::Current().UnloadNonPersistent();
  EXPECT_FALSE(old || spawned || pooled);

  ObjectPool* fresh = ObjectPool::instance();
  ASSERT_NE(fresh, nullptr);
  // The template outlives the scene, but its registration went with the old pool. Until CreatePool
  // is called again, its copies are plain objects that Recycle destroys.
  EXPECT_EQ(ObjectPool::CountPooled(chicken), 0);
  qv::Ref<GameObject> copy = ObjectPool::Spawn(chicken);
  EXPECT_FALSE(ObjectPool::IsSpawned(copy.get()));
  ObjectPool::Recycle(copy.get());
  Frame();
  EXPECT_FALSE(copy);
}

TEST_F(ObjectPoolTest, ComponentFormsWorkOnTheComponentsObject) {
  Counter* prefab = C(MakeTemplate("Enemy"));
  ObjectPoolExtensions::CreatePool(prefab, 1);
  // The component form returns the same component on the copy, not the one on the template, so the
  // caller can go on with it directly.
  Counter* spawned = ObjectPoolExtensions::Spawn(prefab, Vector3(0, 4));
  ASSERT_NE(spawned, nullptr);
  EXPECT_FALSE(spawned->gameObject()->isTemplate());
  EXPECT_EQ(spawned->transform()->position(), Vector3(0, 4));
  EXPECT_EQ(ObjectPoolExtensions::CountSpawned(prefab), 1);

  // The player's bullet recycles an enemy through another of its components.
  ObjectPoolExtensions::Recycle(spawned->GetComponent<Hitbox>());
  EXPECT_FALSE(spawned->gameObject()->activeSelf());
  EXPECT_EQ(ObjectPoolExtensions::CountPooled(prefab), 1);
  EXPECT_EQ(ObjectPoolExtensions::Spawn(prefab), spawned);
}

// A load context that knows a single template and no scene objects. An error reported while a
// field is read fails the test.
class TemplateContext : public qv::LoadContext {
 public:
  explicit TemplateContext(GameObject* t) : template_(t) {}
  GameObject* FindObject(std::string_view) override { return nullptr; }
  GameObject* FindTemplate(std::string_view name) override { return name == template_->name() ? template_ : nullptr; }
  void Error(const std::string& message) override { ADD_FAILURE() << message; }

 private:
  // Not owned; the template has to outlive the context.
  GameObject* template_;
};

TEST_F(ObjectPoolTest, SceneFileSetsTheModeAndTheStartupList) {
  GameObject* bullet = MakeTemplate("Bullet");
  const qv::ComponentType* type = qv::ComponentType::Find("ObjectPool");
  ASSERT_NE(type, nullptr);
  GameObject* go = GameObject::Create("Pool");
  go->SetActive(false);
  auto* pool = static_cast<ObjectPool*>(go->AddComponent(*type));
  TemplateContext ctx(bullet);
  // The mode is given as a number, and 1 selects the first-frame mode: nothing is waiting after
  // activation, and three copies are after one frame.
  ASSERT_TRUE(type->FindField("startupPoolMode")->Read(*pool, 1, ctx));
  // In the data a leading "$" marks a template reference; the context is asked for the bare name
  // "Bullet".
  ASSERT_TRUE(type->FindField("startupPools")
                  ->Read(*pool, qv::json::parse(R"([{"size": 3, "prefab": "$Bullet"}])"), ctx));
  go->SetActive(true);
  EXPECT_EQ(ObjectPool::CountPooled(bullet), 0);
  Frame();
  EXPECT_EQ(ObjectPool::CountPooled(bullet), 3);
}

}  // namespace
