#pragma once
// The plank shop: a trigger volume where the shared shop button opens the
// plank shop panel. Entering and leaving the volume only switch the shop
// button; the interface is left alone while the panel is open.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Button;
}  // namespace platform

namespace game {

class GUIManager;
class Translate;

class PlankShop : public platform::Component {
  SKORRIN_COMPONENT(PlankShop)
 public:
  platform::Ref<platform::Button> shopButton;      // "ShopButton", shared by every shop
  platform::Ref<platform::GameObject> shopObject;  // the panel, with its state machine
  bool isShoping = false;
  platform::Ref<platform::Animator> shopAnimator;
  platform::Ref<GUIManager> guiManager;
  platform::Ref<Translate> translate;  // binds the panel's texts at each opening

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void OpenShop();
  void CloseShop();

  static void Reflect(platform::Reflector<PlankShop>& r);
};

}  // namespace game
