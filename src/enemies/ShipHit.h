#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

namespace qv {
class Collider2D;
}

// What an enemy body or an enemy bullet does to the ship it touches: the shield takes the hit,
// or the ship dies.
namespace ShipHit {

// Clears the ship's shield and hides its picture if it is up; returns whether it was up.
bool TakeShield(qv::Collider2D& ship);

// The ship death sequence: hides the ship's root, ends the run, plays one of the first three
// death sounds and leaves `explosion` where the ship was. `stopChannels` first stops the music
// and the effect channel, so no effect goes on under the death sound.
void Kill(qv::Collider2D& ship, GameManagerBehavior* gameManager, qv::GameObject* explosion, bool stopChannels);

// A buzz, if the vibration switch is on.
void Vibrate();

}  // namespace ShipHit
