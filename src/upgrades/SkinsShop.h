#pragma once
// The upgrade shop: the shop place in the hall (trigger + shared shop button),
// the panel's list of every upgrade, and one row of that list. Nothing is
// bought here; a complete upgrade is applied with the row's Use button.
// Opening and closing the panel also drives the upgrade tutorial.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "upgrades/SkinManager.h"

namespace platform {
class Animator;
class Button;
class Collider;
class Image;
class Text;
class UiRect;
}  // namespace platform

namespace game {

class GameplayManager;
class GUIManager;
class Translate;

class SkinsShop : public platform::Component {
  SKORRIN_COMPONENT(SkinsShop)
 public:
  platform::Ref<platform::Button> shopButton;
  platform::Ref<platform::GameObject> shopObject;  // the panel
  bool isShoping = false;
  platform::Ref<platform::Animator> shopAnimator;
  platform::Ref<GUIManager> guiManager;
  platform::Ref<GameplayManager> gameManager;
  platform::Ref<platform::Text> skinsShopText;
  platform::Ref<Translate> translate;  // binds the panel's texts at each opening

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void OpenShop();
  void CloseShop();

  static void Reflect(platform::Reflector<SkinsShop>& r);
};

class GUISkinsShop : public platform::Component {
  SKORRIN_COMPONENT(GUISkinsShop)
 public:
  platform::Ref<platform::UiRect> canvas;   // the list's content; rows become its children
  platform::Ref<platform::UiRect> skinItem; // row template
  int numItem = 0;
  platform::Ref<SkinManager> skinManager;
  std::vector<SkinManager::WeaponSkins> weaponSkins;

  void OnCreate() override;
  void OnEnable() override;
  void UpdateGUISkins();
  void AddItemToRaw(int weaponIndex, int skinIndex);
  void Clear();

  static void Reflect(platform::Reflector<GUISkinsShop>& r);
};

class GUISkinsCollector : public platform::Component {
  SKORRIN_COMPONENT(GUISkinsCollector)
 public:
  platform::Ref<platform::Image> iconImage;
  platform::Ref<platform::Text> nameText;
  platform::Ref<platform::Button> useButton;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Text> damageText;
  platform::Ref<platform::Text> buttonText;
  int weaponIndex = 0;
  int skinIndex = 0;
  platform::Ref<SkinManager> skinManager;
  platform::Ref<SkinsShop> skinsShop;

  void OnStart() override;
  void OnLateUpdate() override;

  /// "3 / 10 parts", in the current language.
  static std::string PriceLine(int collected, int price);
  /// "+50% damage": the bonus in the shortest general form, in the current language.
  static std::string DamageLine(float damageMultiplicator);

  static void Reflect(platform::Reflector<GUISkinsCollector>& r);
};

}  // namespace game
