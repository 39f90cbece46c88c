#pragma once
// The weapon shop's list builders: rows copied from a template (weapon or
// usable item) and stacked downwards in a content area. The inventory list
// shows owned items; the shop list shows the items not yet owned. Both
// rebuild when the inventory's change counter moves.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class UiRect;
}  // namespace platform

namespace game {

class PlayerInventory;
struct ItemCollector;

class GUIItemLoader : public platform::Component {
  SKORRIN_COMPONENT(GUIItemLoader)
 public:
  /// x of a row's centre and the gap above the first row (and below the
  /// last: the content area is the rows' extent with that margin round them,
  /// so a list scrolls as soon as its rows overflow it).
  static constexpr float RowX = 203.25f;
  static constexpr float TopGap = 5;

  platform::Ref<platform::UiRect> canvas;
  platform::Ref<platform::UiRect> inventoryWeaponItem;
  platform::Ref<platform::UiRect> inventoryUsableItem;
  int updateCurrentTmp = 0;
  int updateShopTmp = 0;
  int numItem = 0;
  platform::Ref<PlayerInventory> currentInventory;
  platform::Ref<PlayerInventory> shopInventory;

  void OnEnable() override;
  void UpdateGUIInventory();
  void UpdateGUIShop();
  void UpdateInventoryFunction();
  void UpdateShopFunction();
  void AddItemToRaw(ItemCollector* entry);
  void Clear();

  static void Reflect(platform::Reflector<GUIItemLoader>& r);
};

class GUIPlayerItemLoader : public GUIItemLoader {
  SKORRIN_COMPONENT(GUIPlayerItemLoader)
 public:
  void OnStart() override;
  void OnUpdate() override;
  void UpdateWindow();

  static void Reflect(platform::Reflector<GUIPlayerItemLoader>& r);
};

class GUIShopItemLoader : public GUIItemLoader {
  SKORRIN_COMPONENT(GUIShopItemLoader)
 public:
  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;
  void UpdateWindow();

  static void Reflect(platform::Reflector<GUIShopItemLoader>& r);
};

}  // namespace game
