/*
 * Links one slot number to the inventory entry on it. Presses are handled in OnUpdate, which sends
 * a usable item to UseMedicItem and anything else to UseItem; OnLateUpdate then redraws, so a
 * change made by a press shows in the same frame. Actions and drawing both go through Entry, and
 * itemCollector merely keeps the result of the last lookup.
 */
#include "items/GUIShortcut.h"

#include <string>

#include "items/PlayerInventory.h"
#include "loot/MedicBagLoot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "weapons/FP_SwitchWeapon.h"

namespace game {

using namespace platform;

void GUIShortcut::OnCreate() {
  // References that are already set are kept; the search only fills gaps.
  if (!playerInventory) playerInventory = Ref<PlayerInventory>(FindObjectOfType<PlayerInventory>());
  if (!switchWeapon) switchWeapon = Ref<FP_SwitchWeapon>(FindObjectOfType<FP_SwitchWeapon>());
  itemCollector = Entry();
}

// The entry is looked up afresh: the inventory may have been rebuilt.
ItemCollector* GUIShortcut::Entry() const {
  PlayerInventory* inventory = playerInventory.Get();
  return inventory ? inventory->GetItemByShortCutIndex(shortcutIndex) : nullptr;
}

bool GUIShortcut::HoldsUsable() const {
  const ItemCollector* entry = Entry();
  return entry && entry->item && entry->item->usableItem;
}

// A key uses the slot as its button does: the kit's slot heals, a weapon's
// equips. No key reaches the slot while a text line has the keyboard.
void GUIShortcut::OnUpdate() {
  const bool fixed = key != Key::None && !Input::keyboardCaptured() && Input::GetKeyDown(key);
  const bool mapped = action != InputAction::Count && KeyMap::Pressed(action);
  // Heal is read apart from the slot's own key, so it works whichever slot holds the usable item,
  // and weapon slots ignore it.
  const bool heal = action != InputAction::Count && KeyMap::Pressed(InputAction::Heal);
  if (HoldsUsable()) {
    // One condition joins the three sources, so a slot key and the heal key pressed in the same
    // frame spend one kit, not two.
    if (fixed || mapped || heal) UseMedicItem();
  } else if (fixed || mapped) {
    UseItem();
  }
}

void GUIShortcut::OnLateUpdate() {
  itemCollector = Entry();
  if (Text* label = keyLabel.Get(); label && action != InputAction::Count) label->text = KeyMap::Name(action);
  if (Image* back = frame.Get()) {
    const FP_SwitchWeapon* switcher = switchWeapon.Get();
    const ItemData* item = itemCollector ? itemCollector->item.Get() : nullptr;
    // currentGun is compared with an item ID, not a slot number. Usable items are excluded, and an
    // empty slot or a missing switcher gives the plain frame colour.
    const bool held = switcher && item && !item->usableItem && switcher->currentGun == item->itemID;
    back->color = held ? heldColor : frameColor;
  }
  Image* image = icon.Get();
  if (!itemCollector) {
    if (image) image->SetEnabled(false);
    return;
  }
  if (image) {
    image->SetEnabled(true);
    if (const ItemData* item = itemCollector->item.Get()) image->sprite = item->imageSprite;
  }
  if (Text* text = count.Get()) {
    text->SetEnabled(true);
    text->text = std::to_string(itemCollector->count);
  }
}

void GUIShortcut::UseItem() {
  ItemCollector* entry = Entry();
  if (!entry) return;
  if (FP_SwitchWeapon* switcher = switchWeapon.Get()) switcher->ChangeGun(entry);
}

void GUIShortcut::UseMedicItem() {
  ItemCollector* entry = Entry();
  if (!entry || !entry->item) return;
  MedicBagLoot* kit = entry->item->GetComponent<MedicBagLoot>();
  if (!kit) {
    // Logged once, as each further press would end here again.
    if (Log::Once("GUIShortcut.noMedicBag")) Log::Warn("GUIShortcut: the kit item has no MedicBagLoot");
    return;
  }
  // The count is tested first, so UseMedicBag is not called at 0. A kit is spent only when that
  // call returns true: from 2 it then stores 1, while on false the count stays 2 and nothing is
  // written.
  if (entry->count > 0 && kit->UseMedicBag()) {
    entry->count -= 1;
    PrefStore::Current().SetInt("MedicBagCount", entry->count);
  }
}

void GUIShortcut::Reflect(Reflector<GUIShortcut>& r) {
  r.Field("shortcutIndex", &GUIShortcut::shortcutIndex)
      .Field("key", &GUIShortcut::key)
      .Field("icon", &GUIShortcut::icon)
      .Field("count", &GUIShortcut::count)
      .Op("UseItem", &GUIShortcut::UseItem)
      .Op("UseMedicItem", &GUIShortcut::UseMedicItem);
}

}  // namespace game
