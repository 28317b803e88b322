#pragma once

#include "platform/core/GameObject.h"

class BulletEnemy;

// One gun of a boss. While its gun level is shown it fires a volley every `fireRate` seconds in
// the pattern `valueStypeGun` (1 to 14), placed around the boss body, and tells the gun-level
// sequencer when its run of `totalBullet` volleys, or its sweep, is over.
class BossShot : public qv::Component {
 public:
  float fireRate = 0;
  float speedBullet = 0;
  float lastShotTime = 0;
  qv::Ref<qv::GameObject> bulletPrefab;       // carries BulletEnemy
  qv::Ref<qv::GameObject> bulletBossControl;  // carries BulletBossControl
  qv::Ref<qv::GameObject> Boss;
  int totalBullet = 0;
  int countBullet = 0;
  int valueStypeGun = 0;
  qv::Vector3 startPosition;  // of the bullet being placed
  qv::Vector3 endPosition;

  // Offsets are from the boss body's position. A straight drop from B + (x, y) to 10.5 below the
  // boss, at the bullet template's own speed.
  void InstantiateBullet(float x, float y);
  // From the boss to B + (x, y).
  void InstantiateBulletRotate(float x, float y);
  // From B + (x, y) to B + (x + a, y + b).
  void InstantiateBulletRotateMAX(float x, float y, float a, float b);
  // As InstantiateBulletRotateMAX, at speed z.
  void InstantiateBulletRotateMAXSPEED(float z, float x, float y, float a, float b);

  // The long sweep: every 0.07 s one bullet of vector (x, y) from muzzle B + (a, b), then the
  // next vector of its list; the last one ends the run, one off the list ends nothing.
  qv::Routine Wait(float a, float b, float x, float y);
  // The out-and-back sweep from the boss centre, likewise.
  qv::Routine Wait2(float x, float y);

  void Update() override;

  static void Fields(qv::FieldList<BossShot, qv::Component>& f);

 private:
  void Fire(qv::Vector3 ship);
  void Fan(qv::Vector2 muzzle);
  void RingA(qv::Vector2 muzzle);
  void RingB(qv::Vector2 muzzle);
  void Aimed(qv::Vector2 muzzle, qv::Vector3 ship);
  // One bullet from startPosition to endPosition, turned to face its flight; null without one.
  BulletEnemy* Launch();
  void EndRun();
};
