/*
 * Fills a content area with one row per inventory entry that passes the list's filter. A rebuild
 * clears the area, then AddItemToRaw copies a template for each entry and uses numItem to place it
 * and to grow the area. The update functions compare the inventory's updateCount with the last
 * value seen, so an unchanged inventory costs one comparison per frame. The two subclasses choose
 * which inventory reference is set and thereby which list is built.
 */
#include "items/GUIItemLoader.h"

#include "items/GUIItemCollector.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"
#include "services/OpenAD.h"

namespace game {

using namespace platform;

void GUIItemLoader::OnEnable() {
  UpdateGUIInventory();
  UpdateGUIShop();
}

void GUIItemLoader::UpdateGUIInventory() {
  PlayerInventory* inventory = currentInventory.Get();
  // A missing inventory returns before Clear, so rows already shown stay.
  if (!inventory) return;
  Clear();
  for (ItemCollector* entry : inventory->itemsList)
    if (entry && entry->item && entry->inventoryIndex >= 0) AddItemToRaw(entry);
}

void GUIItemLoader::UpdateGUIShop() {
  PlayerInventory* inventory = shopInventory.Get();
  if (!inventory) return;
  Clear();
  // Owned entries are left out, so a bought item drops from this list at the next rebuild once
  // isBuying is set.
  for (ItemCollector* entry : inventory->shopList)
    if (entry && entry->item && entry->inventoryIndex >= 0 && !entry->isBuying) AddItemToRaw(entry);
}

void GUIItemLoader::UpdateInventoryFunction() {
  PlayerInventory* inventory = currentInventory.Get();
  // Both counters start at 0, so this path builds nothing until updateCount first differs from the
  // remembered value.
  if (!inventory || inventory->updateCount == updateCurrentTmp) return;
  updateCurrentTmp = inventory->updateCount;
  UpdateGUIInventory();
}

void GUIItemLoader::UpdateShopFunction() {
  PlayerInventory* inventory = shopInventory.Get();
  if (!inventory || inventory->updateCount == updateShopTmp) return;
  updateShopTmp = inventory->updateCount;
  UpdateGUIShop();
}

void GUIItemLoader::AddItemToRaw(ItemCollector* entry) {
  UiRect* area = canvas.Get();
  if (!area || !entry || !entry->item) return;
  UiRect* row = entry->item->usableItem ? inventoryUsableItem.Get() : inventoryWeaponItem.Get();
  if (!row) return;
  GameObject& copy = Instantiate(row->gameObject(), &area->gameObject());
  if (GUIItemCollector* collector = copy.GetComponent<GUIItemCollector>()) {
    // The entry has to be set before the row's OnStart runs, since that returns early without one.
    collector->SetItemCollector(entry);
    if (Image* icon = collector->_icon.Get(); icon && !entry->item->imageSprite.empty())
      icon->sprite = entry->item->imageSprite;
  }
  UiRect* rect = copy.GetComponent<UiRect>();
  const float h = rect ? rect->sizeDelta.y : row->sizeDelta.y;
  copy.transform().SetLocalRotation(Quaternion::Identity());
  // Rows are placed by their centres, downwards from 0. With h = 80 the first is at -(0 + 40 + 5)
  // = -45 and the second at -(80 + 40 + 5) = -125.
  const Vector2 at{RowX, -(h * static_cast<float>(numItem) + h * 0.5f + TopGap)};
  copy.transform().SetLocalPosition({at.x, at.y, 0});
  copy.transform().SetLocalScale({1, 1, 1});
  ++numItem;
  // numItem already includes this row: two rows of 80 give 160 + 10 = 170.
  area->sizeDelta = {area->sizeDelta.x, h * static_cast<float>(numItem) + 2 * TopGap};
}

void GUIItemLoader::Clear() {
  UiRect* area = canvas.Get();
  if (!area) return;
  numItem = 0;
  World& world = World::Current();
  // Every child of the area goes, so a template kept under it would be destroyed too.
  for (Transform* child : area->transform().children()) world.Destroy(child->gameObject());
}

void GUIItemLoader::Reflect(Reflector<GUIItemLoader>& r) {
  r.Field("numItem", &GUIItemLoader::numItem)
      .Op("UpdateGUIInventory", &GUIItemLoader::UpdateGUIInventory)
      .Op("UpdateGUIShop", &GUIItemLoader::UpdateGUIShop);
}

// Only currentInventory is set. The inherited OnEnable runs both builders on one canvas, and while
// shopInventory is null the shop pass returns before it can clear the inventory rows.
void GUIPlayerItemLoader::OnStart() { currentInventory = World::Current().FindObjectOfType<PlayerInventory>(); }

void GUIPlayerItemLoader::OnUpdate() {
  if (currentInventory) UpdateInventoryFunction();
}

void GUIPlayerItemLoader::UpdateWindow() {
  if (PlayerInventory* inventory = currentInventory.Get()) inventory->updateCount += 1;
}

void GUIPlayerItemLoader::Reflect(Reflector<GUIPlayerItemLoader>& r) {
  r.Base<GUIItemLoader>().Op("UpdateWindow", &GUIPlayerItemLoader::UpdateWindow);
}

void GUIShopItemLoader::OnStart() { shopInventory = World::Current().FindObjectOfType<PlayerInventory>(); }

// The shop list is rebuilt by the change counter, not on enabling.
void GUIShopItemLoader::OnEnable() { OpenAD::Instance().YSAD("OpenGameUI", false); }

void GUIShopItemLoader::OnUpdate() {
  if (shopInventory) UpdateShopFunction();
}

// Bumping the shared counter makes every loader watching this inventory rebuild at its next
// update, not just this one.
void GUIShopItemLoader::UpdateWindow() {
  if (PlayerInventory* inventory = shopInventory.Get()) inventory->updateCount += 1;
}

void GUIShopItemLoader::Reflect(Reflector<GUIShopItemLoader>& r) {
  r.Base<GUIItemLoader>().Op("UpdateWindow", &GUIShopItemLoader::UpdateWindow);
}

}  // namespace game
