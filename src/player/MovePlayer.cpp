/*
 * Finds the battle manager on waking and passes each drag of its object to Player's shared
 * finger-following code.
 */
#include "player/MovePlayer.h"

#include "player/Player.h"

static const qv::RegisterComponent<MovePlayer> registered("MovePlayer");

void MovePlayer::Awake() {
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
}

void MovePlayer::OnMouseDrag() { Player::FollowFinger(*transform(), gameManager); }
