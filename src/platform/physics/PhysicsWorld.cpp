#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace qv {

namespace {

int LayerIndex(int layer) { return layer >= 0 && layer < Physics2D::kLayerCount ? layer : 0; }

Vector2 TurnOf(float degrees) {
  const float r = degrees * Mathf::Deg2Rad;
  return {std::cos(r), std::sin(r)};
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

PhysicsBody& PhysicsWorld::Attach(GameObject& object) {
  auto& slot = bodies_[&object];
  if (!slot) {
    slot = std::make_unique<PhysicsBody>();
    slot->object = &object;
  }
  ++slot->users;
  return *slot;
}

void PhysicsWorld::Detach(PhysicsBody& body) {
  if (--body.users > 0) return;
  bodies_.erase(body.object);
  if (bodies_.empty()) lastSerial_ = 0;
}

void PhysicsWorld::UpdateLiveness(PhysicsBody& body) {
  const bool simulated = body.activeSlot != PhysicsBody::kNotSimulated;
  if (body.live() == simulated) return;
  if (!simulated) {
    const Pose pose = WorldPose(*body.object->transform());  // from where its object is now
    body.position = pose.position;
    body.rotation = pose.rotation;
    body.turn = TurnOf(pose.rotation);
    body.layer = LayerIndex(body.object->layer());
    body.activeSlot = static_cast<uint32_t>(active_.size());
    active_.push_back(&body);
    return;
  }
  PhysicsBody* last = active_.back();
  active_[body.activeSlot] = last;
  last->activeSlot = body.activeSlot;
  active_.pop_back();
  body.activeSlot = PhysicsBody::kNotSimulated;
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
  if (collider.serial_) {
    collider.serial_ = 0;
    for (Collider2D** at = &body.firstCollider; *at; at = &(*at)->nextInBody_) {
      if (*at != &collider) continue;
      *at = collider.nextInBody_;
      break;
    }
    collider.nextInBody_ = nullptr;
    if (collider.contacts_ > 0) EndContacts(collider);
  }
  UpdateLiveness(body);
  Deliver();
}

void PhysicsWorld::LinkContacts() {
  nextContact_.resize(2 * contacts_.size());
  for (const Contact& c : contacts_)
    if (!c.ended) c.a->firstContact_ = c.b->firstContact_ = kNoContact;  // an ended one's may be gone
  // Backwards, so that each collider's chain runs in the list's order.
  for (size_t k = contacts_.size(); k-- > 0;) {
    const Contact& c = contacts_[k];
    if (c.ended) continue;
    nextContact_[2 * k] = c.a->firstContact_;
    nextContact_[2 * k + 1] = c.b->firstContact_;
    c.a->firstContact_ = c.b->firstContact_ = static_cast<uint32_t>(k);
  }
  contactsLinked_ = true;
}

void PhysicsWorld::EndContacts(Collider2D& collider) {
  if (!contactsLinked_) LinkContacts();
  for (uint32_t k = collider.firstContact_; k != kNoContact;) {
    Contact& c = contacts_[k];
    const bool isA = c.a == &collider;
    const uint32_t next = nextContact_[2 * k + (isA ? 0 : 1)];
    if (!c.ended) {
      c.ended = true;
      --(isA ? c.b : c.a)->contacts_;
      pending_.push_back(End(c));
    }
    k = next;
  }
  collider.contacts_ = 0;
}

void PhysicsWorld::MakePendingFixtures() {
  for (const Ref<Collider2D>& r : pendingFixtures_) {
    Collider2D* c = r.get();
    if (!c || !c->live_ || c->serial_) continue;  // gone, switched off again, or listed twice
    c->serial_ = ++lastSerial_;
    Collider2D** at = &c->body_->firstCollider;
    while (*at) at = &(*at)->nextInBody_;
    *at = c;
  }
  pendingFixtures_.clear();
}

void PhysicsWorld::SetRigidbodyLive(Rigidbody2D& rigidbody, bool live) {
  rigidbody.body_->rigidbodyLive = live;
  UpdateLiveness(*rigidbody.body_);
}

// One pass over the bodies: placed, their shapes too, and handed to the pair finder.
void PhysicsWorld::PlaceBodies() {
  finder_.Clear();
  moving_.clear();
  // With thousands of bodies each one's lines are far apart in memory: ask for them a few bodies
  // ahead (the body itself further ahead, since its object is found through it).
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < active_.size(); ++i) {
    if (i + 2 * kAhead < active_.size()) __builtin_prefetch(active_[i + 2 * kAhead]);
    if (i + kAhead < active_.size()) {
      const PhysicsBody* ahead = active_[i + kAhead];
      __builtin_prefetch(ahead->object);
      __builtin_prefetch(ahead->firstCollider);
    }
    PhysicsBody* body = active_[i];
    body->layer = LayerIndex(body->object->layer());
    const Pose pose = WorldPose(*body->object->transform());
    Place(*body, pose);
    for (Collider2D* c = body->firstCollider; c; c = c->nextInBody_) {
      const uint32_t proxy = finder_.Add(body->layer, {Outline(*c, *body, pose.scale), c, body, c->serial_});
      if (c->proxy_ != proxy) c->proxy_ = proxy;  // mostly the same as last step: no write then
    }
    if (body->rigidbodyLive && body->rigidbody) moving_.push_back(body);
  }
}

void PhysicsWorld::Place(PhysicsBody& body, const Pose& pose) {
  if (pose.rotation != body.rotation) body.turn = TurnOf(pose.rotation);
  body.position = pose.position;
  body.rotation = pose.rotation;
}

WorldShape PhysicsWorld::Outline(const Collider2D& collider, const PhysicsBody& body, Vector2 scale) {
  const Collider2D::Shape s = collider.ShapeAt(scale);
  return s.circle ? WorldShape::Circle(body.position, body.turn, s.centre, s.radius)
                  : WorldShape::Box(body.position, body.turn, s.centre, s.halfSize);
}

const WorldShape& PhysicsWorld::Placed(const Collider2D& collider) {
  return finder_.ShapeOf(collider.body_->layer, collider.proxy_);
}

void PhysicsWorld::FindContacts() {
  found_.clear();
  finder_.Find(ignored_, found_);
  PairFinder::Sort(found_, sorting_, lastSerial_);
  // Both lists are in order: a pair only in the old one has ended, one only in the new one begun.
  size_t i = 0, j = 0;
  while (i < contacts_.size() || j < found_.size()) {
    if (i < contacts_.size() && contacts_[i].ended) {
      ++i;  // its end was told when its collider left
    } else if (j == found_.size() || (i < contacts_.size() && contacts_[i] < found_[j])) {
      const Contact& c = contacts_[i++];
      --c.a->contacts_;
      --c.b->contacts_;
      pending_.push_back(End(c));
    } else if (i == contacts_.size() || found_[j] < contacts_[i]) {
      const Contact& c = found_[j];
      ++c.a->contacts_;
      ++c.b->contacts_;
      pending_.push_back(Begin(c, j++));
    } else {
      found_[j++].told = contacts_[i++].told;
    }
  }
  contacts_.swap(found_);
  contactsLinked_ = false;
}

void PhysicsWorld::Move(float dt) {
  for (PhysicsBody* body : moving_) {
    Rigidbody2D& rb = *body->rigidbody;
    const float g = rb.isKinematic ? 0 : rb.gravityScale;
    rb.velocity_ += Physics2D::gravity * g * dt;
    if (rb.velocity_ == Vector2{}) continue;
    const Vector2 p = body->position + rb.velocity_ * dt;
    Transform* t = body->object->transform();
    t->SetPosition({p.x, p.y, t->position().z});
    const Pose pose = WorldPose(*t);
    Place(*body, pose);
    for (Collider2D* c = body->firstCollider; c; c = c->nextInBody_)
      finder_.ShapeOf(body->layer, c->proxy_) = Outline(*c, *body, pose.scale);
  }
}

void PhysicsWorld::PhysicsStep(float dt) {
  MakePendingFixtures();
  PlaceBodies();
  FindContacts();
  Move(dt);
  Deliver();
}

void PhysicsWorld::Reset() {
  // The scene's teardown has removed every collider and delivered their exits by now.
  pending_.clear();
  pendingFixtures_.clear();
  ignored_ = {};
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

PhysicsWorld::ContactEvent PhysicsWorld::Begin(const Contact& c, size_t at) {
  return {true, false, static_cast<uint32_t>(at), c.first, c.second, c.a, c.b};
}
PhysicsWorld::ContactEvent PhysicsWorld::End(const Contact& c) { return {false, c.told, 0, c.first, c.second, c.a, c.b}; }

void PhysicsWorld::Process(const ContactEvent& e) {
  Collider2D* a = e.a.get();
  Collider2D* b = e.b.get();
  if (e.begin) {
    // A side that was hidden or disabled since the step hears nothing, nor does its partner; then
    // its contact has ended already, and its end is queued as one that was not told.
    if (!a || !b || !a->live_ || !b->live_) return;
    const Contact key{e.first, e.second};
    auto it = e.at < contacts_.size() && contacts_[e.at] == key
                  ? contacts_.begin() + e.at
                  : std::lower_bound(contacts_.begin(), contacts_.end(), key);
    if (it == contacts_.end() || !(*it == key) || it->ended) return;
    it->told = true;
    Notify(e.a, e.b, Component::kTriggerEnter);
    Notify(e.b, e.a, Component::kTriggerEnter);
    return;
  }
  // Only sides that were told of the enter hear of the exit, and only while both exist.
  if (!e.told || !a || !b) return;
  Notify(e.a, e.b, Component::kTriggerExit);
  Notify(e.b, e.a, Component::kTriggerExit);
}

void PhysicsWorld::Notify(const Ref<Collider2D>& self, const Ref<Collider2D>& other, Component::TriggerHook hook) {
  // Each call may hide, disable or destroy either side, or add components.
  for (size_t i = 0;; ++i) {
    Collider2D* s = self.get();
    Collider2D* o = other.get();
    if (!s || !o || !s->live_) return;
    const GameObject& object = *s->gameObject();
    if (!object.hearsTrigger(hook)) return;
    const auto& components = object.components();
    if (i >= components.size()) return;
    Component& c = *components[i];
    if (!c.wantsTrigger(hook)) continue;
    if (hook == Component::kTriggerEnter) {
      c.OnTriggerEnter2D(*o);
    } else {
      c.OnTriggerExit2D(*o);
    }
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
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point, std::vector<Collider2D*>* all) {
  Collider2D* first = nullptr;
  for (PhysicsBody* body : active_) {
    for (Collider2D* c = body->firstCollider; c; c = c->nextInBody_) {
      if (!Placed(*c).Contains(point)) continue;
      if (!first) first = c;
      if (!all) return first;
      all->push_back(c);
    }
  }
  return first;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask) {
  const WorldShape circle = WorldShape::Circle(centre, {1, 0}, {0, 0}, std::fabs(radius));
  std::vector<Collider2D*> found;
  for (PhysicsBody* body : active_) {
    for (Collider2D* c = body->firstCollider; c; c = c->nextInBody_) {
      // The collider's own object's layer: a collider below a rigidbody's object may be on another.
      if (layerMask != Physics2D::kAllLayers && !(layerMask >> LayerIndex(c->gameObject()->layer()) & 1)) continue;
      if (circle.BoundsOverlap(Placed(*c)) && circle.Overlaps(Placed(*c))) found.push_back(c);
    }
  }
  return found;
}

}  // namespace qv
