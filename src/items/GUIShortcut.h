#pragma once
// One shortcut button: shows the item on its slot and equips it when pressed
// or when its key goes down; the first-aid button uses a kit instead, from
// its key too and from the heal action. The slot of the held weapon is lit.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/kit/KeyMap.h"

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
  platform::Key key = platform::Key::None;  // a fixed key of the scene
  /// The key-map action that uses the slot (InputAction::Count: none).
  platform::InputAction action = platform::InputAction::Count;
  platform::Ref<platform::Image> frame;     // optional: lit while its weapon is held
  platform::Ref<platform::Text> keyLabel;   // optional: the name of the slot's key
  platform::Color frameColor;
  platform::Color heldColor{0.85f, 0.6f, 0.2f, 0.85f};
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
  /// The item on the slot is a usable one (the first-aid kit).
  bool HoldsUsable() const;

  static void Reflect(platform::Reflector<GUIShortcut>& r);

 private:
  ItemCollector* Entry() const;
};

}  // namespace game
