#include "progress/BeforePlayControl.h"

#include "shared/Sounds.h"

static const qv::RegisterComponent<BeforePlayControl> registered("BeforePlayControl");

void BeforePlayControl::BP_ShowShop() {
  PlayButtonClick();
  if (BeforePlayObj) BeforePlayObj->SetActive(false);
  if (ShopObj) ShopObj->SetActive(true);
}

void BeforePlayControl::BP_ShowBeforePanel() {
  PlayButtonClick();
  if (BeforePlayObj) BeforePlayObj->SetActive(true);
  if (ShopObj) ShopObj->SetActive(false);
}
