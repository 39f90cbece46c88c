#pragma once
// One row of the weapon shop's lists: the item's icon and, as the row
// template provides them, its count, name, ammunition line, buy button,
// Use button and one-unit buy button. The buttons are the only guard on
// money: they go non-interactable when the money does not suffice.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace game {

class ArmControllerScript;
class GameplayManager;
class PlayerInventory;
struct ItemCollector;

class GUIItemCollector : public platform::Component {
  SKORRIN_COMPONENT(GUIItemCollector)
 public:
  ItemCollector* _item = nullptr;  // owned by the player inventory
  platform::Ref<platform::Image> _icon;
  platform::Ref<platform::Text> _count;
  platform::Ref<platform::Text> _name;
  platform::Ref<platform::Text> _ammo;  // present on weapon rows
  platform::Ref<platform::GameObject> _price;
  platform::Ref<platform::GameObject> _oneUnit;
  platform::Ref<platform::GameObject> _use;
  platform::Ref<ArmControllerScript> weapon;
  platform::Ref<platform::Button> buyButton, buyUnitButton, useButton;
  platform::Ref<platform::Text> priceText, priceUnitText;
  platform::Ref<PlayerInventory> playerInventory;
  platform::Ref<GameplayManager> gameManager;

  void OnStart() override;
  void OnLateUpdate() override;

  void SetItemCollector(ItemCollector* item) { _item = item; }
  void BuyWeapon(ItemCollector* c);
  void UseWeapon(ItemCollector* c);
  void BuyOneUnit(ItemCollector* c);

  // For the console: the row's item ID (0: none) and its buttons' actions.
  int itemID() const;
  void Buy() { BuyWeapon(_item); UseWeapon(_item); }
  void Use() { UseWeapon(_item); }
  void BuyUnit() { BuyOneUnit(_item); }

  static void Reflect(platform::Reflector<GUIItemCollector>& r);
};

}  // namespace game
