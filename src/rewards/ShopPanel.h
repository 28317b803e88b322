#pragma once

#include "platform/core/GameObject.h"

// Opens and closes the coin shop (the object it is on) from the menu's shop button and the shop's
// close button, with the menus' click.
class ShopPanel : public qv::Component {
 public:
  void OnClick_OpenShop();
  void OnClick_CloseShop();

  static void Fields(qv::FieldList<ShopPanel, qv::Component>& f) {
    f.Handler<&ShopPanel::OnClick_OpenShop>("OnClick_OpenShop").Handler<&ShopPanel::OnClick_CloseShop>("OnClick_CloseShop");
  }
};
