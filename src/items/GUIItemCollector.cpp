/*
 * Drives one list row by polling: each late update reads the entry behind _item and writes its
 * icon, texts and button states, so no other code has to announce a change. The loader that copies
 * the row must set _item before OnStart, which finds the inventory and manager and wires the
 * buttons. A press runs through Buy, Use or BuyUnit to the inventory, the weapon or the store, and
 * then to the manager's money. The new values show at the next late update.
 */
#include "items/GUIItemCollector.h"

#include <string>

#include "gameplay/GameplayManager.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "localization/MultiLanguages.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "weapons/ArmControllerScript.h"

namespace game {

using namespace platform;

// Without an entry nothing is looked up or wired, and setting _item later does not make up for it.
void GUIItemCollector::OnStart() {
  if (!_item) return;
  World& world = World::Current();
  playerInventory = world.FindObjectOfType<PlayerInventory>();
  gameManager = GameplayManager::instantiate.Get() ? GameplayManager::instantiate.Get()
                                                   : world.FindObjectOfType<GameplayManager>();
  ItemData* data = _item->item.Get();
  // The weapon is looked up only on rows with an ammunition text. A null weapon therefore makes
  // the later code treat the row as one of counted units.
  if (_ammo && data) weapon = data->GetComponent<ArmControllerScript>();
  const Ref<GUIItemCollector> self(this);
  if (GameObject* price = _price.Get()) {
    buyButton = price->GetComponent<Button>();
    priceText = price->GetComponentInChildren<Text>(true);
    if (Button* b = buyButton.Get()) {
      // Old listeners go first so that one press runs one purchase, even if the button already
      // carried a handler.
      b->onClick.RemoveAllListeners();
      // The handler holds a Ref and resolves it at the press, because rows are destroyed at each
      // list rebuild and a bare this could dangle.
      b->onClick.AddListener([self] { if (GUIItemCollector* row = self.Get()) row->Buy(); });
    }
  }
  if (GameObject* use = _use.Get()) {
    useButton = use->GetComponent<Button>();
    if (Button* b = useButton.Get()) {
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener([self] { if (GUIItemCollector* row = self.Get()) row->Use(); });
    }
  }
  if (GameObject* unit = _oneUnit.Get()) {
    buyUnitButton = unit->GetComponent<Button>();
    priceUnitText = unit->GetComponentInChildren<Text>(true);
    if (Button* b = buyUnitButton.Get()) {
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener([self] { if (GUIItemCollector* row = self.Get()) row->BuyUnit(); });
    }
  }
}

void GUIItemCollector::OnLateUpdate() {
  Image* icon = _icon.Get();
  ItemData* data = _item ? _item->item.Get() : nullptr;
  if (!data) {
    if (icon) icon->SetEnabled(false);
    return;
  }
  if (icon) {
    icon->SetEnabled(true);
    icon->sprite = data->imageSprite;
  }
  if (Text* count = _count.Get()) {
    count->SetEnabled(true);
    count->text = std::to_string(_item->count);
  }
  if (Text* name = _name.Get()) name->text = data->DisplayName();
  ArmControllerScript* arm = weapon.Get();
  if (Text* ammo = _ammo.Get(); ammo && arm) {
    if (arm->IsMelee()) {
      ammo->text.clear();
      if (Text* name = _name.Get()) {
        Vector3 p = name->transform().localPosition();
        name->transform().SetLocalPosition({p.x, 0, p.z});
      }
    } else {
      ammo->text = std::to_string(arm->currentAmmoInMag) + " / " + std::to_string(arm->currentAmmoInPack);
    }
  }
  // With no manager the money counts as 0, so anything with a positive price is out of reach.
  const int money = gameManager ? gameManager->playerMoney : 0;
  if (_price) {
    Button* buy = buyButton.Get();
    Text* text = priceText.Get();
    if (_item->isBuying) {
      if (text) text->text = MultiLanguages::SHOP_OWNED();
      if (buy) buy->interactable = false;
    } else {
      if (text) text->text = std::to_string(data->priceItem) + "$";
      if (buy && money < data->priceItem) buy->interactable = false;
    }
  }
  if (_oneUnit) {
    Button* unit = buyUnitButton.Get();
    Text* text = priceUnitText.Get();
    const std::string priced = std::to_string(data->priceUnit) + "$";
    bool canBuy = false;
    if (arm) {
      if (arm->IsMelee()) {
        if (text) text->text = MultiLanguages::SHOP_FULL();
        if (unit) unit->interactable = false;
        // Leaving here skips only the unit text and button state below. Code added after this
        // block would not run for melee rows.
        return;
      }
      // The limit covers magazine and reserve together: with a maximum of 120, 30 + 60 leaves
      // room, while 30 + 90 is full.
      canBuy = arm->currentAmmoInMag + arm->currentAmmoInPack < arm->maxAmmoInPack;
    } else {
      canBuy = _item->count < data->maxUnit;
    }
    // Room decides the text, room and money decide the button. With room, a price of 50 and 40 in
    // hand, the row shows "50$" but cannot be pressed.
    if (text) text->text = canBuy ? priced : MultiLanguages::SHOP_FULL();
    if (unit) unit->interactable = canBuy && money >= data->priceUnit;
  }
}

// First half of Buy, which passes _item, so the entry added and the entry charged are the same.
// UseWeapon follows and puts the item on its slot.
void GUIItemCollector::BuyWeapon(ItemCollector* c) {
  if (!c || !c->item) return;
  ItemData* item = c->item.Get();
  if (PlayerInventory* inventory = playerInventory.Get()) inventory->AddItem(item, item->availableShortcut);
  GameplayManager* manager = gameManager.Get();
  if (manager && _item && _item->item) manager->RemoveMoney(_item->item->priceItem);
  if (item->itemID == 13) PrefStore::Current().SetInt("BuyAK47inShop", 1);
  if (manager) manager->TutorialWeaponBought();
}

void GUIItemCollector::UseWeapon(ItemCollector* c) {
  if (!c || !c->item) return;
  if (PlayerInventory* inventory = playerInventory.Get())
    inventory->SetShortcutItem(c->item.Get(), c->item->availableShortcut);
}

// A weapon takes a magazine through AddMag. Any other item counts up and is stored at once, under
// the same key that GUIShortcut::UseMedicItem writes after spending one.
void GUIItemCollector::BuyOneUnit(ItemCollector* /*c*/) {
  if (!_item || !_item->item) return;
  if (ArmControllerScript* arm = weapon.Get()) {
    arm->AddMag();
  } else {
    _item->count += 1;
    PrefStore::Current().SetInt("MedicBagCount", _item->count);
  }
  if (GameplayManager* manager = gameManager.Get()) manager->RemoveMoney(_item->item->priceUnit);
}

int GUIItemCollector::itemID() const { return _item && _item->item ? _item->item->itemID : 0; }

void GUIItemCollector::Reflect(Reflector<GUIItemCollector>& r) {
  r.Property("itemID", &GUIItemCollector::itemID)
      .Op("Buy", &GUIItemCollector::Buy)
      .Op("Use", &GUIItemCollector::Use)
      .Op("BuyUnit", &GUIItemCollector::BuyUnit);
}

}  // namespace game
