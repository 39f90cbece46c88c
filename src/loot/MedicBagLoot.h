#pragma once
// The first-aid kit's heal carrier, on the kit item's object: using a kit
// heals the player by `healthPoint`. On a dropped kit it is also the pickup:
// the player walking in gains one kit.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
class Collider;
}  // namespace platform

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
  platform::Ref<platform::AudioSource> audioSource;  // the shared "PickUpItem" sound
  platform::Ref<platform::GameObject> player;

  void OnCreate() override;
  /// The player walking in takes the kit (a dropped kit's pickup).
  void OnTriggerEnter(platform::Collider& other) override;
  /// True when the player's health was raised; the caller then spends one kit.
  bool UseMedicBag();
  /// Adds `count` kits to the inventory entry and stores the count.
  void AddMedicBag(int count);

  static void Reflect(platform::Reflector<MedicBagLoot>& r);

 private:
  void FindCollaborators();
};

}  // namespace game
