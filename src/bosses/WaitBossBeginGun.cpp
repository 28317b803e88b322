/*
 * Start launches a routine that waits, then activates shotBoss if one is set.
 */
#include "bosses/WaitBossBeginGun.h"

static const qv::RegisterComponent<WaitBossBeginGun> registered("WaitBossBeginGun");

void WaitBossBeginGun::Start() { StartCoroutine(WaitBeginGun()); }

qv::Routine WaitBossBeginGun::WaitBeginGun() {
  co_await qv::WaitForSeconds(4.0f);
  if (shotBoss) shotBoss->SetActive(true);
}
