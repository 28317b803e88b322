#pragma once

// The Box2D side of the trigger physics; only the physics sources include this.

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class Collider2D;
class Component;
class GameObject;
class Rigidbody2D;
class Transform;

// Position, rotation (degrees) and scale in world space.
struct Pose {
  Vector2 position;
  float rotation = 0;
  Vector2 scale{1, 1};
};
Pose WorldPose(const Transform& t);

// The one Box2D body of an object with colliders or a Rigidbody2D. It lives as long as one of
// those components does, and takes part in the simulation while one of them is active.
struct PhysicsBody {
  GameObject* object = nullptr;
  b2Body* body = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  bool rigidbodyLive = false;  // then Box2D moves the body, not the transform
  int liveColliders = 0;
  std::vector<Collider2D*> colliders;  // the ones with a fixture
  int users = 0;                       // colliders and rigidbodies attached
  Pose placed;                         // what the body was last given
  int layer = 0;
  size_t activeSlot = SIZE_MAX;  // index in PhysicsWorld::active_ while simulated

  bool live() const { return rigidbodyLive || liveColliders > 0; }
};

// Every body is dynamic, because Box2D only makes contacts where one body is dynamic, and every
// fixture is a sensor. Bodies without a live Rigidbody2D have no gravity and are placed from
// their transforms before each step, only when the transform has changed; bodies with one are
// integrated and written back. A collider's fixture is made at the next step, so fields set just
// after AddComponent size it (a fixture that shrinks later keeps its larger broad-phase box).
// Contacts are queued during the step and delivered after it; a contact that ends outside a step
// (a collider disabled, an object hidden or destroyed) is delivered at once, while both colliders
// still exist.
class PhysicsWorld final : public EngineSystem, b2ContactListener, b2ContactFilter {
 public:
  static PhysicsWorld& Get();

  // A physics component's Awake and OnDestroy.
  PhysicsBody& Attach(GameObject& object);
  void Detach(PhysicsBody& body);

  // A collider's OnEnable and OnDisable.
  void AddFixture(Collider2D& collider);
  void RemoveFixture(Collider2D& collider);
  // A rigidbody's OnEnable and OnDisable.
  void SetRigidbodyLive(Rigidbody2D& rigidbody, bool live);

  void IgnoreLayerCollision(int a, int b, bool ignore);
  Collider2D* OverlapPoint(Vector2 point, std::vector<Collider2D*>* all);
  std::vector<Collider2D*> OverlapCircleAll(Vector2 centre, float radius);

  void PhysicsStep(float dt) override;
  void Reset() override;

 private:
  struct ContactEvent {
    bool begin;
    Ref<Collider2D> a;
    Ref<Collider2D> b;
  };

  PhysicsWorld();
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  void Place(PhysicsBody& body, const Pose& pose);
  void UpdateLiveness(PhysicsBody& body);
  void PlaceBodies();
  void MakePendingFixtures();
  void WriteBack();
  void Reshape(PhysicsBody& body);
  void Deliver();
  void Process(const ContactEvent& e);
  static void Notify(const Ref<Collider2D>& self, const Ref<Collider2D>& other,
                     void (Component::*hook)(Collider2D&));

  // Made anew whenever it holds no body (a scene change, Engine::Reset), so that a level's pairs
  // are found in the same order however many levels ran before it in the process.
  std::unique_ptr<b2World> world_;
  void MakeWorld();
  std::unordered_map<const GameObject*, std::unique_ptr<PhysicsBody>> bodies_;
  std::vector<PhysicsBody*> active_;
  std::vector<Ref<Collider2D>> pendingFixtures_;
  std::vector<ContactEvent> pending_;
  std::vector<ContactEvent> batch_;
  bool delivering_ = false;
  std::array<uint32_t, 32> ignored_{};  // bit b of ignored_[a]: layers a and b never touch
};

}  // namespace qv
