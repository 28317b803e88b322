#pragma once

// The trigger physics behind the collider components; only the physics sources include this.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PairFinder.h"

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

// The physics side of an object with colliders or a Rigidbody2D. It lives as long as one of
// those components does, and takes part in the simulation while one of them is active. Every step
// reads and writes each simulated body, so it is kept to one cache line.
struct PhysicsBody : SlabAllocated {
  static constexpr uint32_t kNotSimulated = UINT32_MAX;

  GameObject* object = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Collider2D* firstCollider = nullptr;  // the ones in the world, linked through the colliders
  Vector2 position;                     // where the last step placed it
  float rotation = 0;                   // degrees, as the last step placed it
  Vector2 turn{1, 0};                   // cos and sin of the rotation
  uint32_t activeSlot = kNotSimulated;  // index in PhysicsWorld::active_ while simulated
  int layer = 0;
  int liveColliders = 0;
  int users = 0;  // colliders and rigidbodies attached
  bool rigidbodyLive = false;  // then the physics moves the object

  bool live() const { return rigidbodyLive || liveColliders > 0; }
};

// Every collider is a trigger. Each step places the simulated bodies where their transforms are,
// finds every overlapping pair of colliders whose layers touch, compares them with the last step's
// pairs and queues an enter for each new pair and an exit for each ended one, in the order the
// colliders came into the world (never in an order of addresses, so a level plays the same however
// many levels ran before it). Bodies with a live Rigidbody2D are then moved by their velocity and
// gravity and written back to their transforms. A collider comes into the world at the next step
// after it went live; queries see the colliders as that step placed them. Contacts are delivered
// after the step; a contact that ends outside a step (a collider disabled, an object hidden or
// destroyed) is delivered at once, while both colliders still exist.
class PhysicsWorld final : public EngineSystem {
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
  std::vector<Collider2D*> OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask);

  SystemOrder order() const override { return SystemOrder::Physics; }
  void PhysicsStep(float dt) override;
  void Reset() override;

 private:
  using Contact = PairFinder::Pair;
  struct ContactEvent {
    bool begin;
    bool told;    // an end whose enter was delivered
    uint32_t at;  // a begin's place in contacts_ when it was found
    uint64_t first, second;
    Ref<Collider2D> a;
    Ref<Collider2D> b;
  };
  static ContactEvent Begin(const Contact& c, size_t at);
  static ContactEvent End(const Contact& c);

  PhysicsWorld() = default;

  void UpdateLiveness(PhysicsBody& body);
  void PlaceBodies();
  void MakePendingFixtures();
  // Places the body where `pose` puts it; Outline is then where that puts one of its colliders.
  static void Place(PhysicsBody& body, const Pose& pose);
  static WorldShape Outline(const Collider2D& collider, const PhysicsBody& body, Vector2 scale);
  // Where the last step placed a collider that is in the world.
  const WorldShape& Placed(const Collider2D& collider);
  void FindContacts();
  // Links each collider's pairs of the last step, in their order, through nextContact_.
  void LinkContacts();
  // Ends every pair of the last step that `collider` is in, in their order.
  void EndContacts(Collider2D& collider);
  void Move(float dt);
  void Deliver();
  void Process(const ContactEvent& e);
  static void Notify(const Ref<Collider2D>& self, const Ref<Collider2D>& other, Component::TriggerHook hook);

  std::unordered_map<const GameObject*, std::unique_ptr<PhysicsBody>> bodies_;
  std::vector<PhysicsBody*> active_;
  std::vector<PhysicsBody*> moving_;  // this step's bodies with a live Rigidbody2D
  std::vector<Ref<Collider2D>> pendingFixtures_;
  // Starts again from 0 whenever the world holds no body (a scene change, Engine::Reset), so that
  // a level's pairs come in the same order however many levels ran before it in the process.
  uint64_t lastSerial_ = 0;
  PairFinder finder_;
  // The overlapping pairs of the last step, in order. A pair that ends between steps (a collider
  // left the world) is marked ended rather than erased: erasing shifted the whole list for each
  // removed bullet, which made a frame of many contacts and many removals quadratic.
  std::vector<Contact> contacts_;
  // For pair k: the next pair of its collider `a` at 2k, of `b` at 2k + 1 (kNoContact: the last).
  // Linked on the first removal after a step, for that step's pairs.
  std::vector<uint32_t> nextContact_;
  bool contactsLinked_ = false;
  static constexpr uint32_t kNoContact = UINT32_MAX;
  std::vector<Contact> found_;
  std::vector<Contact> sorting_;
  std::vector<ContactEvent> pending_;
  std::vector<ContactEvent> batch_;
  bool delivering_ = false;
  std::array<uint32_t, 32> ignored_{};  // bit b of ignored_[a]: layers a and b never touch
};

}  // namespace qv
