#pragma once
// The weapon shop place: a trigger volume where the shared shop button opens
// the weapon shop panel (item lists, built by GUIItemLoader). The panel's two
// money-offer buttons only show the error message.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Button;
}  // namespace platform

namespace game {

class GUIManager;
class GameplayManager;
class Translate;

class WeaponShop : public platform::Component {
  SKORRIN_COMPONENT(WeaponShop)
 public:
  platform::Ref<platform::Button> shopButton;      // "ShopButton", shared by every shop
  platform::Ref<platform::GameObject> shopObject;  // the panel, with its state machine
  bool isShoping = false;
  platform::Ref<platform::Animator> shopAnimator;
  platform::Ref<GUIManager> guiManager;
  platform::Ref<GameplayManager> gameManager;
  platform::Ref<Translate> translate;

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void OpenShop();
  void CloseShop();
  void AdvertismentForMoney();
  void BuyMoneyShop(int count);

  static void Reflect(platform::Reflector<WeaponShop>& r);
};

}  // namespace game
