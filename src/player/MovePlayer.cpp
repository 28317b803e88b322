#include "player/MovePlayer.h"

#include "player/Player.h"

static const qv::RegisterComponent<MovePlayer> registered("MovePlayer");

void MovePlayer::Awake() {
  qv::GameObject* manager = qv::GameObject::Find("GameManager");
  gameManager = manager ? manager->GetComponent<GameManagerBehavior>() : nullptr;
}

void MovePlayer::OnMouseDrag() { Player::FollowFinger(*transform(), gameManager); }
