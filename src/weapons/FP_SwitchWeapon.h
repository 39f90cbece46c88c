#pragma once
// Chooses the held weapon. Waits until the player inventory is ready, picks
// the start weapon once from the stored shortcut slots, then follows
// ChangeGun calls and the next/previous weapon actions (the wheel), which go
// through every owned weapon, on a slot or not; every frame it hands the held
// weapon's counts to the interface manager.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
class FirstPersonInput;
}  // namespace platform

namespace game {

class ArmControllerScript;
class GUIManager;
class ItemManager;
class PlayerInventory;
struct ItemCollector;

class FP_SwitchWeapon : public platform::Component {
  SKORRIN_COMPONENT(FP_SwitchWeapon)
 public:
  int currentGun = 0;  // itemID of the held weapon
  platform::Ref<platform::GameObject> currentGunObject;
  platform::Ref<platform::AudioSource> reloadAudioSource;
  platform::Ref<platform::FirstPersonInput> playerInput;
  platform::Ref<ArmControllerScript> controllerScript;  // null while a usable item is "held"
  platform::Ref<PlayerInventory> playerInventory;
  platform::Ref<ItemManager> itemManager;
  platform::Ref<GUIManager> guiManager;
  bool isInit = false;

  void OnCreate() override;
  void OnUpdate() override;

  void ChangeGun(ItemCollector* item);
  /// The entry on which the start weapon is chosen (stored slots, else index 1).
  ItemCollector* StartEntry() const;
  /// Holds the owned weapon `step` places after (before, when negative) the
  /// held one, in slot order, then registry order within a slot; wraps round.
  void CycleWeapon(int step);

  static void Reflect(platform::Reflector<FP_SwitchWeapon>& r);

 private:
  void ChangeGunByID(int itemID);
};

}  // namespace game
