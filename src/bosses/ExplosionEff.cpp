/*
 * Play restarts the particles, enables the trigger and starts the removal timer; from then on
 * FixedUpdate widens the trigger by 0.15 a physics step until it has reached RadiusMaximum, then
 * disables it.
 */
#include "bosses/ExplosionEff.h"

#include "platform/anim/ParticleSystem.h"
#include "platform/physics/CircleCollider2D.h"

static const qv::RegisterComponent<ExplosionEff> registered("ExplosionEff");

void ExplosionEff::Fields(qv::FieldList<ExplosionEff, qv::Component>& f) {
  f.Add("parobj", &ExplosionEff::parobj)
      .Add("playing", &ExplosionEff::playing)
      .Add("RadiusMaximum", &ExplosionEff::RadiusMaximum)
      .Add("explosionCollider", &ExplosionEff::explosionCollider)
      .Handler<&ExplosionEff::Play>("Play");
}

void ExplosionEff::Play() {
  if (parobj) {
    parobj->Clear();
    parobj->Play();
  }
  playing = true;
  if (explosionCollider) explosionCollider->SetEnabled(true);
  StartCoroutine(WaitDestroy());
}

void ExplosionEff::FixedUpdate() {
  if (!explosionCollider) return;
  if (playing) {
    if (explosionCollider->radius < RadiusMaximum) {
      // The last step can overshoot: with a maximum of 1, a radius of 0.9 grows to 1.05 before the
      // next step ends the growth.
      explosionCollider->radius += 0.15f;
    } else {
      explosionCollider->SetEnabled(false);
      playing = false;
    }
  } else if (explosionCollider->enabled()) {
    // Keeps the trigger off before Play, even if the template has it enabled.
    explosionCollider->SetEnabled(false);
  }
}

void ExplosionEff::OnAnimationEvent(std::string_view name) {
  if (name == "Play") Play();
}

// Real time: an explosion set off during a pause still goes.
qv::Routine ExplosionEff::WaitDestroy() {
  co_await qv::WaitForSecondsRealtime(5.0f);
  qv::Destroy(gameObject());
}
