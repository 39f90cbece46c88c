#pragma once
// The first-aid kit's heal carrier, on the kit item's object: using a kit
// heals the player by `healthPoint`. (The pickup behaviour of a dropped kit
// joins this component with the loot zones.)

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class DamageManager;
class ItemData;
class PlayerInventory;
struct ItemCollector;

class MedicBagLoot : public platform::Component {
  SKORRIN_COMPONENT(MedicBagLoot)
 public:
  int healthPoint = 50;
  int itemID = 0;
  platform::Ref<ItemData> itemData;
  platform::Ref<DamageManager> damageManagerPlayer;
  platform::Ref<PlayerInventory> playerInventory;
  ItemCollector* itemCollector = nullptr;  // the entry last updated (lives with the inventory)

  void OnCreate() override;
  /// True when the player's health was raised; the caller then spends one kit.
  bool UseMedicBag();
  /// Adds `count` kits to the inventory entry and stores the count.
  void AddMedicBag(int count);

  static void Reflect(platform::Reflector<MedicBagLoot>& r);

 private:
  void FindCollaborators();
};

}  // namespace game
