#pragma once
// A second list of every registry item, built when first enabled. Nothing in
// the game reads it beyond its lookups.

#include <memory>
#include <vector>

#include "items/ItemData.h"
#include "platform/core/Component.h"

namespace game {

class ItemManager;

class ShopInventory : public platform::Component {
  SKORRIN_COMPONENT(ShopInventory)
 public:
  ShopInventory() = default;
  ShopInventory(const ShopInventory& other);

  std::vector<ItemCollector*> itemsList;
  platform::Ref<ItemManager> itemManager;
  int updateCount = 0;

  void OnCreate() override;
  void OnEnable() override;

  bool AddItem(ItemData* item);
  ItemCollector* GetItem(int index) const;
  ItemCollector* GetItemByItemID(int itemID) const;
  ItemCollector* GetItemByShortCutIndex(int index) const;

  static void Reflect(platform::Reflector<ShopInventory>& r);

 private:
  std::vector<std::unique_ptr<ItemCollector>> entries_;
  bool built_ = false;
};

}  // namespace game
