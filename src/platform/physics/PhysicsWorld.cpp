#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace qv {

namespace {

// Box2D needs shapes with some extent; a collider sized 0 becomes this small.
constexpr float kMinExtent = 0.001f;

// Sensors have no density, so Box2D would leave every body massless and gravity would not act.
// The mass itself does not matter: nothing pushes a sensor.
void GiveUnitMass(b2Body& body) {
  b2MassData unit;
  unit.mass = 1;
  unit.center.SetZero();
  unit.I = 0;
  body.SetMassData(&unit);
}

int LayerIndex(int layer) { return layer >= 0 && layer < Physics2D::kLayerCount ? layer : 0; }
b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

void SetShape(b2Shape& shape, const Collider2D::Shape& s) {
  if (s.circle) {
    auto& circle = static_cast<b2CircleShape&>(shape);
    circle.m_p = ToB2(s.centre);
    circle.m_radius = std::max(s.radius, kMinExtent);
  } else {
    static_cast<b2PolygonShape&>(shape).SetAsBox(std::max(s.halfSize.x, kMinExtent),
                                                 std::max(s.halfSize.y, kMinExtent), ToB2(s.centre), 0);
  }
}

// Removes `other` from a touching list; a null `other` (destroyed meanwhile) only clears the
// entries that went stale.
bool Forget(std::vector<Ref<Collider2D>>& touching, const Collider2D* other) {
  if (!other) {
    std::erase_if(touching, [](const Ref<Collider2D>& r) { return !r; });
    return false;
  }
  for (size_t i = 0; i < touching.size(); ++i) {
    if (touching[i] == other) {
      touching[i] = touching.back();
      touching.pop_back();
      return true;
    }
  }
  return false;
}

}  // namespace

Pose WorldPose(const Transform& t) {
  const Vector3 lp = t.localPosition();
  const Vector3 ls = t.localScale();
  const Transform* parent = t.parent();
  if (!parent) return {{lp.x, lp.y}, t.localRotation(), {ls.x, ls.y}};
  const Pose p = WorldPose(*parent);
  const Vector3 offset = RotateZ({lp.x * p.scale.x, lp.y * p.scale.y, 0}, p.rotation);
  return {p.position + Vector2(offset.x, offset.y), p.rotation + t.localRotation(), {p.scale.x * ls.x, p.scale.y * ls.y}};
}

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: the live scene, torn down at exit, still removes its colliders from it.
  static PhysicsWorld* const world = [] {
    auto* w = new PhysicsWorld();
    Engine::AddSystem(w);
    return w;
  }();
  return *world;
}

PhysicsWorld::PhysicsWorld() { MakeWorld(); }

void PhysicsWorld::MakeWorld() {
  world_ = std::make_unique<b2World>(ToB2(Physics2D::gravity));
  world_->SetContactListener(this);
  world_->SetContactFilter(this);
  world_->SetContinuousPhysics(false);  // sensors never need it
}

PhysicsBody& PhysicsWorld::Attach(GameObject& object) {
  auto& slot = bodies_[&object];
  if (!slot) {
    slot = std::make_unique<PhysicsBody>();
    slot->object = &object;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.enabled = false;
    def.fixedRotation = true;
    def.gravityScale = 0;
    slot->body = world_->CreateBody(&def);
    GiveUnitMass(*slot->body);
  }
  ++slot->users;
  return *slot;
}

void PhysicsWorld::Detach(PhysicsBody& body) {
  if (--body.users > 0) return;
  world_->DestroyBody(body.body);
  bodies_.erase(body.object);
  if (bodies_.empty()) MakeWorld();
}

void PhysicsWorld::Place(PhysicsBody& body, const Pose& pose) {
  body.body->SetTransform(ToB2(pose.position), pose.rotation * Mathf::Deg2Rad);
  body.body->SetAwake(true);  // Box2D updates a contact only while one of its bodies is awake
  body.placed = pose;
}

void PhysicsWorld::UpdateLiveness(PhysicsBody& body) {
  const bool simulated = body.activeSlot != SIZE_MAX;
  if (body.live() == simulated) return;
  if (!simulated) {
    Place(body, WorldPose(*body.object->transform()));  // from where its object is now
    body.layer = LayerIndex(body.object->layer());
    body.body->SetEnabled(true);
    body.activeSlot = active_.size();
    active_.push_back(&body);
    return;
  }
  body.body->SetEnabled(false);
  PhysicsBody* last = active_.back();
  active_[body.activeSlot] = last;
  last->activeSlot = body.activeSlot;
  active_.pop_back();
  body.activeSlot = SIZE_MAX;
}

void PhysicsWorld::AddFixture(Collider2D& collider) {
  collider.live_ = true;
  ++collider.body_->liveColliders;
  UpdateLiveness(*collider.body_);
  pendingFixtures_.emplace_back(&collider);
}

void PhysicsWorld::RemoveFixture(Collider2D& collider) {
  PhysicsBody& body = *collider.body_;
  collider.live_ = false;
  --body.liveColliders;
  if (collider.fixture_) {
    body.body->DestroyFixture(collider.fixture_);  // ends its contacts
    GiveUnitMass(*body.body);                       // destroying a fixture recomputes the mass
    collider.fixture_ = nullptr;
    std::erase(body.colliders, &collider);
  }
  UpdateLiveness(body);
  Deliver();
}

void PhysicsWorld::MakePendingFixtures() {
  for (const Ref<Collider2D>& r : pendingFixtures_) {
    Collider2D* c = r.get();
    if (!c || !c->live_ || c->fixture_) continue;  // gone, switched off again, or listed twice
    PhysicsBody& body = *c->body_;
    c->built_ = c->ShapeAt(body.placed.scale);
    b2CircleShape circle;
    b2PolygonShape box;
    b2Shape& shape = c->built_.circle ? static_cast<b2Shape&>(circle) : box;
    SetShape(shape, c->built_);
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    def.filter.categoryBits = static_cast<uint16>(body.layer);  // see ShouldCollide
    c->fixture_ = body.body->CreateFixture(&def);
    body.colliders.push_back(c);
    body.body->SetAwake(true);
  }
  pendingFixtures_.clear();
}

void PhysicsWorld::SetRigidbodyLive(Rigidbody2D& rigidbody, bool live) {
  PhysicsBody& body = *rigidbody.body_;
  if (!live) {
    const b2Vec2 v = body.body->GetLinearVelocity();
    rigidbody.velocity_ = {v.x, v.y};
  }
  body.rigidbodyLive = live;
  UpdateLiveness(body);
  body.body->SetGravityScale(live && !rigidbody.isKinematic ? rigidbody.gravityScale : 0);
  body.body->SetLinearVelocity(live ? ToB2(rigidbody.velocity_) : b2Vec2(0, 0));
  body.body->SetAwake(true);
}

void PhysicsWorld::Reshape(PhysicsBody& body) {
  bool changed = false;
  for (Collider2D* c : body.colliders) {
    const Collider2D::Shape s = c->ShapeAt(body.placed.scale);
    if (s == c->built_) continue;
    c->built_ = s;
    SetShape(*c->fixture_->GetShape(), s);
    changed = true;
  }
  // Setting the transform again refreshes the fixtures' bounds; contacts persist.
  if (changed) Place(body, body.placed);
}

void PhysicsWorld::PlaceBodies() {
  for (PhysicsBody* body : active_) {
    const Pose pose = WorldPose(*body->object->transform());
    if (pose.position != body->placed.position || pose.rotation != body->placed.rotation) Place(*body, pose);
    body->placed.scale = pose.scale;
    Reshape(*body);
    const int layer = LayerIndex(body->object->layer());
    if (layer != body->layer) {
      body->layer = layer;
      for (Collider2D* c : body->colliders) {
        b2Filter filter = c->fixture_->GetFilterData();
        filter.categoryBits = static_cast<uint16>(layer);
        c->fixture_->SetFilterData(filter);  // re-examines its contacts
      }
      body->body->SetAwake(true);
    }
    if (body->rigidbodyLive && body->rigidbody) {
      const float g = body->rigidbody->isKinematic ? 0 : body->rigidbody->gravityScale;
      if (g != body->body->GetGravityScale()) {
        body->body->SetGravityScale(g);
        body->body->SetAwake(true);
      }
    }
  }
}

void PhysicsWorld::WriteBack() {
  for (PhysicsBody* body : active_) {
    if (!body->rigidbodyLive || !body->body->IsAwake()) continue;
    const b2Vec2 p = body->body->GetPosition();
    if (p.x == body->placed.position.x && p.y == body->placed.position.y) continue;
    Transform* t = body->object->transform();
    t->SetPosition({p.x, p.y, t->position().z});
    body->placed = WorldPose(*t);
  }
}

void PhysicsWorld::PhysicsStep(float dt) {
  PlaceBodies();
  MakePendingFixtures();
  world_->Step(dt, 1, 1);  // sensors only: there is nothing for the solver to iterate on
  WriteBack();
  Deliver();
}

void PhysicsWorld::Reset() {
  // The scene's teardown has removed every collider and delivered their exits by now.
  pending_.clear();
  pendingFixtures_.clear();
  ignored_ = {};
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
  pending_.push_back({true, ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB())});
}

void PhysicsWorld::EndContact(b2Contact* contact) {
  pending_.push_back({false, ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB())});
}

// Box2D's own filter has only 16 category bits, so the fixture's category holds the layer number
// and the 32 x 32 table decides. This runs for every pair of overlapping boxes, bullets among
// bullets too: the layer is read from the fixture, which Box2D has just loaded.
bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const int layerA = a->GetFilterData().categoryBits;
  const int layerB = b->GetFilterData().categoryBits;
  return ((ignored_[layerA] >> layerB) & 1u) == 0;
}

void PhysicsWorld::Deliver() {
  // A callback that hides or disables a collider ends contacts; those events join this loop.
  if (delivering_) return;
  delivering_ = true;
  while (!pending_.empty()) {
    batch_.swap(pending_);
    for (const ContactEvent& e : batch_) Process(e);
    batch_.clear();
  }
  delivering_ = false;
}

void PhysicsWorld::Process(const ContactEvent& e) {
  Collider2D* a = e.a.get();
  Collider2D* b = e.b.get();
  if (e.begin) {
    // A side that was hidden or disabled since the step hears nothing, nor does its partner.
    if (!a || !b || !a->live_ || !b->live_) return;
    if (std::find(a->touching_.begin(), a->touching_.end(), Ref<Collider2D>(b)) != a->touching_.end()) return;
    a->touching_.emplace_back(b);
    b->touching_.emplace_back(a);
    Notify(e.a, e.b, &Component::OnTriggerEnter2D);
    Notify(e.b, e.a, &Component::OnTriggerEnter2D);
    return;
  }
  // Only a side that was told of the enter hears of the exit.
  const bool toldA = a && Forget(a->touching_, b);
  const bool toldB = b && Forget(b->touching_, a);
  if (toldA) Notify(e.a, e.b, &Component::OnTriggerExit2D);
  if (toldB) Notify(e.b, e.a, &Component::OnTriggerExit2D);
}

void PhysicsWorld::Notify(const Ref<Collider2D>& self, const Ref<Collider2D>& other,
                          void (Component::*hook)(Collider2D&)) {
  // Each call may hide, disable or destroy either side, or add components.
  for (size_t i = 0;; ++i) {
    Collider2D* s = self.get();
    Collider2D* o = other.get();
    if (!s || !o || !s->live_) return;
    const auto& components = s->gameObject()->components();
    if (i >= components.size()) return;
    (components[i].get()->*hook)(*o);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  a = LayerIndex(a);
  b = LayerIndex(b);
  if (ignore) {
    ignored_[a] |= 1u << b;
    ignored_[b] |= 1u << a;
  } else {
    ignored_[a] &= ~(1u << b);
    ignored_[b] &= ~(1u << a);
  }
  for (PhysicsBody* body : active_) {
    if (body->layer != a && body->layer != b) continue;
    for (Collider2D* c : body->colliders) c->fixture_->Refilter();
    body->body->SetAwake(true);
  }
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point, std::vector<Collider2D*>* all) {
  struct Query final : b2QueryCallback {
    b2Vec2 point;
    std::vector<Collider2D*>* all;
    Collider2D* first = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      if (!f->TestPoint(point)) return true;
      if (!first) first = ColliderOf(f);
      if (all) all->push_back(ColliderOf(f));
      return all != nullptr;
    }
  } query;
  query.point = ToB2(point);
  query.all = all;
  world_->QueryAABB(&query, b2AABB{query.point, query.point});
  return query.first;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vector2 centre, float radius) {
  struct Query final : b2QueryCallback {
    b2CircleShape circle;
    b2Transform identity;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
        found.push_back(ColliderOf(f));
      return true;
    }
  } query;
  radius = std::max(std::fabs(radius), kMinExtent);
  query.circle.m_p = ToB2(centre);
  query.circle.m_radius = radius;
  query.identity.SetIdentity();
  world_->QueryAABB(&query, b2AABB{{centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}});
  return std::move(query.found);
}

}  // namespace qv
