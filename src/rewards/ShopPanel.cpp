/*
 * Switches its own object on and off from two button handlers, with the click sound before each
 * change.
 */
#include "rewards/ShopPanel.h"

#include "shared/FXSound.h"

static const qv::RegisterComponent<ShopPanel> registered("ShopPanel");

void ShopPanel::OnClick_OpenShop() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  gameObject()->SetActive(true);
}

void ShopPanel::OnClick_CloseShop() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  gameObject()->SetActive(false);
}
