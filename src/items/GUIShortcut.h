#pragma once
// One shortcut button: shows the item on its slot and equips it when pressed
// or when its key goes down; the first-aid button uses a kit instead.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

class FP_SwitchWeapon;
class PlayerInventory;
struct ItemCollector;

class GUIShortcut : public platform::Component {
  SKORRIN_COMPONENT(GUIShortcut)
 public:
  int shortcutIndex = 0;
  platform::Key key = platform::Key::None;
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> count;  // optional
  platform::Ref<PlayerInventory> playerInventory;
  platform::Ref<FP_SwitchWeapon> switchWeapon;
  ItemCollector* itemCollector = nullptr;  // refreshed every frame; lives with the inventory

  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

  void UseItem();
  void UseMedicItem();

  static void Reflect(platform::Reflector<GUIShortcut>& r);

 private:
  ItemCollector* Entry() const;
};

}  // namespace game
