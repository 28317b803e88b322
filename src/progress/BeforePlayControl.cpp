/*
 * Swaps two panels from button handlers, playing the click first; a panel that is not set is
 * skipped and the other one still switches.
 */
#include "progress/BeforePlayControl.h"

#include "shared/FXSound.h"

static const qv::RegisterComponent<BeforePlayControl> registered("BeforePlayControl");

void BeforePlayControl::BP_ShowShop() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (BeforePlayObj) BeforePlayObj->SetActive(false);
  if (ShopObj) ShopObj->SetActive(true);
}

void BeforePlayControl::BP_ShowBeforePanel() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (BeforePlayObj) BeforePlayObj->SetActive(true);
  if (ShopObj) ShopObj->SetActive(false);
}
