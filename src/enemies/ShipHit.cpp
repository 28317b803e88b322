/*
 * Settles a hit on the ship in two separate steps that callers combine: TakeShield reports whether
 * the shield absorbed it, and Kill ends the run. Both give the same screen feedback, while the
 * buzz is left to the caller.
 */
#include "enemies/ShipHit.h"

#include "menus/DecoInMain.h"
#include "platform/audio/Handheld.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider2D.h"
#include "player/Player.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/FXSound.h"
#include "shared/Music.h"
#include "shared/ScreenFeedback.h"

namespace ShipHit {

bool TakeShield(qv::Collider2D& ship) {
  Player* player = ship.GetComponent<Player>();
  // False also covers a collider whose object has no Player.
  if (!player || !player->saveZone) return false;
  // saveZone is the flag that protects the ship, SaveZone the object that shows it.
  player->saveZone = false;
  if (player->SaveZone) player->SaveZone->SetActive(false);
  ScreenFeedback::ShipHit();
  return true;
}

void Kill(qv::Collider2D& ship, GameManagerBehavior* gameManager, qv::GameObject* explosion, bool stopChannels) {
  qv::Transform* shipObject = ship.transform();
  ScreenFeedback::ShipHit();
  if (qv::Transform* root = shipObject->parent()) root->gameObject()->SetActive(false);
  if (gameManager) gameManager->LevelFailedUIController();
  if (stopChannels) {
    if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->Stop();
    FXSound::StopEffects();
  }
  // Played after the channels are stopped, or the stop would cut it off.
  FXSound::PlayOnce(&FXSound::PlayerDie, qv::Random::Range(0, 3));
  ObjectPoolExtensions::Spawn(explosion, shipObject->position());
}

void Vibrate() {
  if (DecoInMain::CheckVibrate == 1) qv::Handheld::Vibrate();
}

}  // namespace ShipHit
