/*
 * Slides an item along a straight line at constant speed and pays it out to the ship on touch.
 * Start fixes the clock and the length of the path, and Update works out the position afresh from
 * the time elapsed, so uneven frames add no drift. The item goes back to the pool by falling below
 * the screen or by touching the ship.
 */
#include "enemies/MoveItem.h"

#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "player/Player.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<MoveItem> registered("MoveItem");

void MoveItem::Fields(qv::FieldList<MoveItem, qv::Component>& f) {
  f.Add("startPosition", &MoveItem::startPosition)
      .Add("targetPosition", &MoveItem::targetPosition)
      .Add("distance", &MoveItem::distance)
      .Add("startTime", &MoveItem::startTime)
      .Add("speed", &MoveItem::speed)
      .Add("valueItem", &MoveItem::valueItem)
      .Add("EF_TakeItem", &MoveItem::EF_TakeItem);
}

void MoveItem::Start() {
  startTime = qv::Time::time();
  // Measured once, so both ends must be set by now. A 15 unit path at speed 3 takes 5 seconds.
  distance = qv::Vector3::Distance(startPosition, targetPosition);
}

void MoveItem::Update() {
  // An item whose start is its target is already there (and is not divided by zero).
  const float s = distance > 0 ? qv::Mathf::Clamp01((qv::Time::time() - startTime) * speed / distance) : 1;
  transform()->SetPosition(startPosition + (targetPosition - startPosition) * s);
  // A drop from y 4 aimed at -11 is recycled about two thirds of the way down.
  if (transform()->position().y < -6) ObjectPoolExtensions::Recycle(gameObject());
}

void MoveItem::OnTriggerEnter2D(qv::Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  ObjectPoolExtensions::Spawn(EF_TakeItem.get(), other.transform()->position());
  FXSound::PlayOnce(&FXSound::PlayerGetItem);
  if (Player* ship = Player::instance.get()) {
    switch (valueItem) {
      case 0:
      case 1:
      case 2:
        ship->ChangeStypeGun(valueItem);
        break;
      case 3:
        ship->UplevelGun();
        break;
      case 4:
        ship->TakePowerBullet();
        break;
      default:
        break;
    }
  }
  ObjectPoolExtensions::Recycle(gameObject());
}
