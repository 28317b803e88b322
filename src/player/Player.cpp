/*
 * Holds the ship's state and reacts to frames, drags, clover contacts and calls from pick-ups. Two
 * levels work together: valuegun is what the guns fire at, while the manager's Power() keeps the
 * earned level that returns when a power bullet ends. Update runs that countdown first and then
 * handles press and release; delayed overlay changes and the coin shower run as coroutines beside
 * it.
 */
#include "player/Player.h"

#include "menus/PlayScenes.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/FXSound.h"
#include "shared/StoredKeys.h"

using qv::GameObject;
using qv::Ref;

qv::Ref<Player> Player::instance;

static const qv::RegisterComponent<Player> registered("Player");

void Player::Fields(qv::FieldList<Player, qv::Component>& f) {
  f.Add("EF_TakeItem", &Player::EF_TakeItem)
      .Add("CoinPrefab", &Player::CoinPrefab)
      .Add("CoinPrefabEffect", &Player::CoinPrefabEffect)
      .Add("numberStypeLast", &Player::numberStypeLast)
      .Add("valuegun", &Player::valuegun)
      .Add("StypeGun", &Player::StypeGun)
      .Add("FlyPower", &Player::FlyPower)
      .Add("SaveZone", &Player::SaveZone)
      .Add("saveZone", &Player::saveZone)
      .Add("Power", &Player::Power)
      .Add("timePower", &Player::timePower)
      .Add("PauseObj", &Player::PauseObj);
}

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void Player::Awake() {
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
}

void Player::Start() {
  instance = this;
  if (qv::Prefs::GetInt(StoredKeys::kBoughtItem, 0) == 3) {
    Show(SaveZone, true);
    saveZone = true;
    // Cleared as soon as it is used, so one purchase shields one run. Other stored values stay as
    // they are.
    qv::Prefs::SetInt(StoredKeys::kBoughtItem, 0);
  }
}

void Player::Update() {
  if (Power) {
    timePower -= qv::Time::deltaTime();
    qv::Animator* marker = FlyPower ? FlyPower->GetComponent<qv::Animator>() : nullptr;
    // Set again on every frame of the last 1.5 seconds, not once.
    if (timePower < 1.5f && marker) marker->SetTrigger("play");
    if (timePower < 0) {
      // Rearmed here because TakePowerBullet leaves the timer alone; a second power bullet taken
      // while one is running does not extend it.
      timePower = 6.0f;
      // Includes the levels earned meanwhile, which UplevelGun added on the manager's side.
      if (gameManager) valuegun = gameManager->Power();
      Power = false;
      if (marker) marker->SetBool("play", false);
      if (FlyPower) {
        qv::Transform* t = FlyPower->transform();
        // The first two children are switched on before their parent is hidden, so the marker next
        // appears with both of them active.
        for (int i = 0; i < 2 && i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(true);
        FlyPower->SetActive(false);
      }
    }
  }

  // A press restores full speed at once, while the overlay goes 0.1 seconds later. During a pause
  // the press is ignored, so it cannot set time running.
  if (qv::Input::GetMouseButtonDown(0) && PlayScenes::CheckPaused == 0) {
    qv::Time::SetTimeScale(1);
    StartCoroutine(After(0.1f, &Player::HoldPlayer));
  }
  if (qv::Input::GetMouseButtonUp(0)) {
    if (PlayScenes::CheckPaused != 0) {
      // Letting go during a pause keeps time stopped; the half speed below would end the pause.
      qv::Time::SetTimeScale(0);
    } else {
      qv::Time::SetTimeScale(0.5f);
      StartCoroutine(After(0.1f, &Player::RealeashPlayer));
    }
  }
}

// The step is a member function pointer, so press and release share this one delay.
qv::Routine Player::After(float seconds, void (Player::*step)()) {
  co_await qv::WaitForSeconds(seconds);
  (this->*step)();
}

void Player::HoldPlayer() { Show(PauseObj, false); }

void Player::RealeashPlayer() { Show(PauseObj, true); }

void Player::FollowFinger(qv::Transform& moved, const Ref<GameManagerBehavior>& gameManager) {
  const qv::CameraView view = qv::Camera::MainView();
  // A missing manager counts as running here, so dragging still works without one, whereas the
  // guns then hold their fire.
  auto running = [&] { return !gameManager || !gameManager->gameOver; };
  auto place = [&](qv::Vector2 screen) {
    const qv::Vector3 world = view.ScreenToWorldPoint({screen.x, screen.y, 0});
    moved.SetPosition({world.x, world.y, -2});
  };
  if (running() && qv::Input::touchCount() > 0) place(qv::Input::GetTouch(0).position);
  if (running()) {
    const qv::Vector3 pointer = qv::Input::mousePosition();
    place({pointer.x, pointer.y});
  }
}

void Player::OnMouseDrag() {
  qv::Transform* root = transform()->parent();
  // Moving the root carries everything under it along; a ship without a parent moves itself.
  FollowFinger(root ? *root : *transform(), gameManager);
}

void Player::ChangeStypeGun(int numberStypeNew) {
  if (numberStypeNew > 2) return;
  // Taking the style already held raises the level instead. A change of style leaves the level as
  // it is.
  if (numberStypeNew == numberStypeLast) {
    UplevelGun();
    return;
  }
  const int count = static_cast<int>(StypeGun.size());
  if (numberStypeLast >= 0 && numberStypeLast < count) Show(StypeGun[numberStypeLast], false);
  if (numberStypeNew >= 0 && numberStypeNew < count) Show(StypeGun[numberStypeNew], true);
  numberStypeLast = numberStypeNew;
}

void Player::UplevelGun() {
  Player& ship = instance ? *instance.get() : *this;
  // Level 12 is either truly earned or lent by the power bullet. In the second case the gain goes
  // to the manager alone, up to 12: Power() at 7 becomes 8, and valuegun drops from 12 to 8 when
  // the bullet ends.
  if (ship.valuegun == 12) {
    // A level earned during the power bullet, applied when it ends.
    if (!Power || !gameManager || gameManager->Power() > 11) return;
    gameManager->SetPower(gameManager->Power() + 1);
    return;
  }
  ship.valuegun += 1;
  // Both levels rise together, so the manager's copy can restore valuegun later.
  if (gameManager) gameManager->SetPower(gameManager->Power() + 1);
}

void Player::TakePowerBullet() {
  Power = true;
  Show(FlyPower, true);
  // The manager's Power() is deliberately not raised, as Update reads the earned level back from
  // it.
  valuegun = 12;
}

void Player::OnTriggerEnter2D(qv::Collider2D& other) {
  if (!other.CompareTag("Clover")) return;
  ObjectPoolExtensions::Spawn(EF_TakeItem.get(), other.transform()->position());
  StartCoroutine(RandomMoreCoin(other.gameObject()));
}

// The clover is passed by value, so the coroutine holds its own reference rather than one into the
// caller's frame.
qv::Routine Player::RandomMoreCoin(Ref<GameObject> clover) {
  // Recycled before the first wait, so the clover is not left lying about for the 1 + 15 * 0.5 =
  // 8.5 seconds of the shower.
  if (clover) ObjectPoolExtensions::Recycle(clover.get());

  GameObject* canvas = GameObject::Find("Canvas");
  Ref<GameObject> banner;
  // The banner is found by position, as the sixth child of the canvas. Without it the sound and
  // the coins still come.
  if (canvas && canvas->transform()->childCount() > 5) banner = canvas->transform()->GetChild(5)->gameObject();
  FXSound::PlayOnce(&FXSound::BonusTime);
  Show(banner, true);
  co_await qv::WaitForSeconds(1.0f);
  Show(banner, false);

  for (int i = 0; i < 15; ++i) {
    const float x = qv::Random::Range(-2.3f, 2.3f);
    const float y = qv::Random::Range(0.8f, 3.0f);
    const qv::Vector3 p{x, y, 0};
    GameObject* coin = ObjectPoolExtensions::Spawn(CoinPrefab.get(), p);
    ObjectPoolExtensions::Spawn(CoinPrefabEffect.get(), p);
    FXSound::PlayOnce(&FXSound::RandomCoins, qv::Random::Range(0, 5));
    const int a = qv::Random::Range(-2, 2);
    const int b = qv::Random::Range(3, 6);
    // Without a coin or a physics body just the launch is skipped; the effect and the sound have
    // already been started.
    if (auto* body = coin ? coin->GetComponent<qv::Rigidbody2D>() : nullptr)
      body->SetVelocity({static_cast<float>(a), static_cast<float>(b)});
    co_await qv::WaitForSeconds(0.5f);
  }
}
