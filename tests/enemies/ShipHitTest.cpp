/*
 * Puts each kind of killer on the ship and compares what follows with and without the shield.
 * Touching builds an enemy, an egg or a homing bullet at the ship's position, and the next frames
 * let the colliders meet. An unshielded hit has to hide the ship, end the game and book the loss
 * once; a shielded one costs only the shield and the killer. Both tests rebuild the scene for each
 * case, because a hit changes state that the next case would inherit.
 */
#include <string>
#include <vector>

#include "enemies/BulletDuoiPlayer.h"
#include "enemies/BulletEnemy.h"
#include "enemies/EnemyScene.h"

using namespace qv;

namespace {

enum class Killer { Enemy, Egg, Homing };

class ShipHitTest : public EnemyScene {
 protected:
  // A body or bullet of that kind lying on the ship, with a trigger collider.
  GameObject* Touching(Killer kind) {
    if (kind == Killer::Enemy) {
      MoveEnemy* e = Enemy({}, 0, true);
      e->transform()->SetPosition(ShipPosition());
      return e->gameObject();
    }
    GameObject* go = GameObject::Create(kind == Killer::Egg ? "Egg" : "Homing");
    // Inactive while its fields are filled in, so it wakes with its collider, path and explosion
    // already set.
    go->SetActive(false);
    go->AddComponent<CircleCollider2D>()->radius = 0.15f;
    go->transform()->SetPosition(ShipPosition());
    if (kind == Killer::Egg) {
      auto* egg = go->AddComponent<BulletEnemy>();
      // Almost no speed, so the egg is still lying on the ship when contact is tested.
      egg->speed = 0.01f;
      egg->startPosition = ShipPosition();
      egg->targetPosition = ShipPosition() + Vector3{0, -10.5f, 0};
      egg->EF_PlayerDie = explosion;
    } else {
      auto* homing = go->AddComponent<BulletDuoiPlayer>();
      homing->timeDieBullet = 5;
      homing->EF_PlayerDie = explosion;
    }
    go->SetActive(true);
    return go;
  }
};

const char* Name(Killer k) { return k == Killer::Enemy ? "enemy" : k == Killer::Egg ? "egg" : "homing bullet"; }

TEST_F(ShipHitTest, AnUnshieldedHitRunsTheDeathSequenceOnce) {
  struct Case {
    Killer killer;
    bool stopsEffects;  // the homing bullet lets a sound already playing go on
  };
  for (Case c : {Case{Killer::Enemy, true}, Case{Killer::Egg, true}, Case{Killer::Homing, false}}) {
    SCOPED_TRACE(Name(c.killer));
    Engine::Reset();
    Build();
    // With 50 coins earned, one loss books 5; a death sequence run twice would leave 10.
    TrackingSceneController::Instance()->gameState = GameState::EndlessScene;  // a loss books a tenth
    GameManagerBehavior::CoinsEarn = 50;
    Prefs::SetInt("Coins", 0);
    // Without this the later check that the music has stopped would prove nothing.
    ASSERT_TRUE(Music::THIS->musicAudioSource->isPlaying());
    // A sound has to be playing for a Stop to be recorded, which is where the killers differ.
    fx->fxSound->PlayOneShot(AudioClip::Find("PlayerWin"));
    const Vector3 where = ShipPosition();

    Ref<GameObject> killer = Touching(c.killer);
    Frames(2);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(gm->gameOver);
    EXPECT_EQ(gm->checkLevelFailedUIController, 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
    EXPECT_FALSE(Music::THIS->musicAudioSource->isPlaying());
    EXPECT_EQ(Stops("PlayerWin"), c.stopsEffects ? 1 : 0);
    EXPECT_EQ(OneShotsStartingWith("PlayerDie"), 1);
    GameObject* blast = GameObject::Find("Explosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->transform()->position(), where);
    EXPECT_FALSE(killer);  // every killer here is used up

    // A second killer goes to the same place. The unchanged coins and the single death sound show
    // that the sequence did not run again.
    Touching(c.killer);  // the hidden ship touches nothing more
    Frames(3);
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
    EXPECT_EQ(OneShotsStartingWith("PlayerDie"), 1);
  }
}

TEST_F(ShipHitTest, AShieldedHitTakesTheShieldAndVibratesOnlyWhenTheSwitchIsOn) {
  for (Killer killer : {Killer::Enemy, Killer::Egg, Killer::Homing}) {
    for (int vibrate : {0, 1}) {
      SCOPED_TRACE(std::string(Name(killer)) + (vibrate ? ", vibration on" : ", vibration off"));
      Engine::Reset();
      Build();
      // This switch is static and outlives the scene, so it is set for each case, and the fixture
      // puts it back to 1 afterwards.
      DecoInMain::CheckVibrate = vibrate;
      ship->saveZone = true;
      ship->SaveZone->SetActive(true);
      Ref<GameObject> hit = Touching(killer);
      Frames(2);
      EXPECT_FALSE(ship->saveZone);
      EXPECT_FALSE(ship->SaveZone->activeSelf());
      EXPECT_TRUE(root->activeSelf());
      EXPECT_FALSE(gm->gameOver);
      // The shield does not spare the killer: all three kinds are used up by the contact.
      EXPECT_FALSE(hit);
      EXPECT_EQ(Vibrations(), vibrate);
    }
  }
}

}  // namespace
