#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"
#include "shared/FXSound.h"

// What the three gun styles share: the ship they fire from, the volley clock, and the looping
// sound started when the gun is shown. A hidden gun does nothing; a style makes its volley from
// its own table.
class PlayerGun : public qv::Component {
 public:
  float fireRate = 0;
  float lastShotTime = 0;
  qv::Ref<qv::GameObject> Player;  // the ship: origin of every bullet, and its gun level
  qv::Ref<GameManagerBehavior> gameManager;
  qv::Vector3 startPosition;
  qv::Vector3 endPosition;

  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  // `sound` is the style's looping gun sound on the effect player.
  explicit PlayerGun(void (FXSound::*sound)()) : sound_(sound) {}

  // One bullet of a gun table: S(x, y) flies straight up from x beside the ship, A(x, y, z) is
  // angled, from z beside the ship at the start to x at the top; y lifts the start.
  struct Shot {
    bool angled;
    float x, y, z;
  };
  static constexpr Shot S(float x, float y) { return {false, x, y, x}; }
  static constexpr Shot A(float x, float y, float z) { return {true, x, y, z}; }

  // The bullets of one volley, in the order they are made.
  class Volley {
   public:
    constexpr Volley(std::initializer_list<Shot> shots) : count_(shots.size()) {
      std::copy(shots.begin(), shots.end(), shots_.begin());
    }
    std::span<const Shot> shots() const { return {shots_.data(), count_}; }

   private:
    static constexpr size_t kMost = 14;  // style 1 at level 12
    size_t count_;
    std::array<Shot, kMost> shots_{};
  };

  // One volley at the ship's level.
  virtual void Shoot() = 0;
  // The gun level `valuegun` of the ship, or 0 (no volley) without a ship.
  int GunLevel() const;
  // Spawns `prefab` through the pool at `start` and hands it its flight. A turned bullet points
  // along its flight; the others keep no rotation.
  static void MakeBullet(qv::GameObject* prefab, qv::Vector3 start, qv::Vector3 target, bool turned);

  // The fields every style reads from its scene, with the style's `bulletPrefab` between them.
  template <class Gun, class Prefab>
  static void GunFields(qv::FieldList<Gun, qv::Component>& f, Prefab Gun::*bulletPrefab) {
    f.template Add<float>("fireRate", &PlayerGun::fireRate)
        .Add("bulletPrefab", bulletPrefab)
        .template Add<qv::Ref<qv::GameObject>>("Player", &PlayerGun::Player);
  }

 private:
  // The rotation that points a bullet from `start` towards `target`: the flight's angle less 90
  // degrees (0 is straight up).
  static float FlightRotation(qv::Vector3 start, qv::Vector3 target);

  void (FXSound::*sound_)();
};
