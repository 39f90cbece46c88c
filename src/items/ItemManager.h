#pragma once
// The scene's registry of every item object. Its order is the order of the
// shop rows and of inventory building. When first enabled it takes every
// item's prices from the balance tables.

#include <vector>

#include "items/ItemData.h"
#include "platform/core/Component.h"

namespace game {

class ItemManager : public platform::Component {
  SKORRIN_COMPONENT(ItemManager)
 public:
  std::vector<platform::Ref<ItemData>> itemsList;

  void OnEnable() override;

  /// The entry at `index`; null out of range.
  ItemData* GetItem(int index) const;
  /// Index of the first entry with this ID; -1 if none.
  int GetIndexByID(int itemID) const;
  int GetIndexByData(const ItemData* item) const;
  ItemData* GetItemDataByID(int itemID) const;
  /// The registry's own object for `item`'s ID (never a copy); null if none.
  ItemData* CloneItemData(const ItemData* item) const;

  static void Reflect(platform::Reflector<ItemManager>& r);

 private:
  bool pricesSet_ = false;
};

}  // namespace game
