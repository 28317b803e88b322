#include "rewards/ShopPanel.h"

#include "shared/FXSound.h"

static const qv::RegisterComponent<ShopPanel> registered("ShopPanel");

namespace {

void Click() {
  if (FXSound* fx = FXSound::THIS.get(); fx && fx->fxSound) fx->fxSound->PlayOneShot(fx->ButtonClick);
}

}  // namespace

void ShopPanel::OnClick_OpenShop() {
  Click();
  gameObject()->SetActive(true);
}

void ShopPanel::OnClick_CloseShop() {
  Click();
  gameObject()->SetActive(false);
}
