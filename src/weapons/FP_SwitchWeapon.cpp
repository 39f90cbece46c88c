/*
 * Keeps one weapon of the registry active and its controller at hand for the ammunition display.
 * The start choice, cycling and the call by ID all end in ChangeGun, which sets currentGun,
 * currentGunObject and controllerScript together. OnUpdate does nothing until the inventory is
 * ready, then makes the start choice before it reads input, so cycling starts from a chosen weapon
 * if there was one.
 */
#include "weapons/FP_SwitchWeapon.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/GUIManager.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/KeyMap.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"

namespace game {

using namespace platform;

// Fills only the references that are still empty: input and inventory from this object, the two
// managers by a search for their type. Only guiManager is searched for again later, in OnUpdate.
void FP_SwitchWeapon::OnCreate() {
  if (!playerInput) playerInput = Ref<FirstPersonInput>(GetComponent<FirstPersonInput>());
  if (!playerInventory) playerInventory = Ref<PlayerInventory>(GetComponent<PlayerInventory>());
  if (!itemManager) itemManager = Ref<ItemManager>(FindObjectOfType<ItemManager>());
  if (!guiManager) guiManager = Ref<GUIManager>(FindObjectOfType<GUIManager>());
}

ItemCollector* FP_SwitchWeapon::StartEntry() const {
  PlayerInventory* inventory = playerInventory.Get();
  if (!inventory) return nullptr;
  PrefStore& store = PrefStore::Current();
  int startID = 0;
  bool found = false;
  // The lowest stored slot wins and ends the search. With no Shortcut1 and Shortcut2 holding 7,
  // startID is 7 and slots 3 to 5 are not read.
  for (int slot = 1; slot <= 5 && !found; ++slot) {
    const std::string key = "Shortcut" + std::to_string(slot);
    if (store.Exists(key)) {
      startID = store.GetInt(key);
      found = true;
    }
  }
  if (!found) {
    ItemCollector* second = inventory->GetItem(1);
    if (second && second->item) startID = second->item->itemID;
  }
  // A stored ID may have no inventory entry; the entry at index 1 then stands in, and the result
  // can still be null.
  ItemCollector* entry = inventory->GetItemByItemID(startID);
  return entry ? entry : inventory->GetItem(1);
}

void FP_SwitchWeapon::OnUpdate() {
  PlayerInventory* inventory = playerInventory.Get();
  if (!inventory || !inventory->isReady) return;
  if (!isInit) {
    if (ItemCollector* entry = StartEntry()) ChangeGun(entry);
    // Set even when no entry was found, so the start choice is made once and does not later
    // override a weapon picked by the player.
    isInit = true;
  }
  // The wheel, the next/previous keys and the pad's shoulders, while the
  // player has control (no panel open).
  const FirstPersonController* controller = GetComponent<FirstPersonController>();
  // Without a controller component on this object, input counts as allowed.
  if (!controller || controller->canControl()) {
    if (KeyMap::Pressed(InputAction::NextWeapon) || Input::GetControllerButtonDown(ControllerButton::RightShoulder))
      CycleWeapon(1);
    if (KeyMap::Pressed(InputAction::PreviousWeapon) || Input::GetControllerButtonDown(ControllerButton::LeftShoulder))
      CycleWeapon(-1);
  }
  if (!guiManager) guiManager = Ref<GUIManager>(FindObjectOfType<GUIManager>());
  GUIManager* gui = guiManager.Get();
  // Read after the input above, so a switch made this frame already shows the new weapon's counts.
  ArmControllerScript* held = controllerScript.Get();
  if (gui && held) gui->ShowAmmo(held->currentAmmoInPack, held->currentAmmoInMag);
}

void FP_SwitchWeapon::ChangeGun(ItemCollector* item) {
  ItemManager* manager = itemManager.Get();
  if (!item || !manager) return;
  const ItemData* chosen = item->item.Get();
  // A usable item (the kit) is used from its button, never held: the held
  // weapon stays as it is.
  if (!chosen || chosen->usableItem) return;
  // The whole list is walked, not just the old and new weapon, so weapons left active in the scene
  // are put away too. Usable items keep whatever active state they have.
  for (const Ref<ItemData>& entry : manager->itemsList) {
    ItemData* data = entry.Get();
    if (!data) continue;
    if (data == chosen) {
      data->gameObject().SetActive(true);
      currentGun = data->itemID;
      currentGunObject = Ref<GameObject>(&data->gameObject());
      controllerScript = Ref<ArmControllerScript>(data->GetComponent<ArmControllerScript>());
    } else if (!data->usableItem) {
      data->gameObject().SetActive(false);
    }
  }
  // Aiming and the reload clip belong to the weapon just put away; clearing them keeps both from
  // carrying over to the new one.
  if (FirstPersonInput* input = playerInput.Get()) input->SetAim(false);
  if (AudioSource* source = reloadAudioSource.Get()) source->clip = nullptr;

  GUIManager* gui = guiManager.Get();
  ArmControllerScript* held = controllerScript.Get();
  if (gui && held) {
    if (held->IsMelee()) {
      gui->showAmmoText = false;
      gui->showButtons = false;
    } else if (held->IsGrenade() || held->ShootSettings.minigun) {
      // Grenades and miniguns show their ammunition but, like melee weapons, no buttons.
      gui->showAmmoText = true;
      gui->showButtons = false;
    } else {
      gui->showAmmoText = true;
      gui->showButtons = true;
    }
    gui->ShowGUI();
  }
}

void FP_SwitchWeapon::CycleWeapon(int step) {
  PlayerInventory* inventory = playerInventory.Get();
  ItemManager* manager = itemManager.Get();
  if (!inventory || !manager || step == 0) return;
  struct Owned {
    ItemCollector* entry;
    int slot, order;
  };
  std::vector<Owned> owned;
  for (size_t i = 0; i < manager->itemsList.size(); ++i) {
    const ItemData* data = manager->itemsList[i].Get();
    if (!data || data->usableItem) continue;
    ItemCollector* entry = inventory->GetItemByItemID(data->itemID);
    // Only entries with isBuying set take part. The registry index is kept to order weapons that
    // share a slot.
    if (entry && entry->isBuying) owned.push_back({entry, data->availableShortcut, static_cast<int>(i)});
  }
  if (owned.empty()) return;
  // Slots 2, 1, 1 at registry indexes 0, 1, 2 give the order 1, 2, 0.
  std::stable_sort(owned.begin(), owned.end(), [](const Owned& a, const Owned& b) {
    return a.slot != b.slot ? a.slot < b.slot : a.order < b.order;
  });
  const int n = static_cast<int>(owned.size());
  // Stays -1 when the held weapon is not among the owned ones.
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (const ItemData* data = owned[static_cast<size_t>(i)].entry->item.Get(); data && data->itemID == currentGun) at = i;
  // With nothing held in the list, a forward step takes the first weapon and a backward step the
  // last. Otherwise n is added because % keeps the sign in C++: with n = 3, at = 0 and step = -1,
  // -1 % 3 is -1, plus 3 is 2, the last weapon.
  const int next = at < 0 ? (step > 0 ? 0 : n - 1) : (((at + step) % n) + n) % n;
  // With a single owned weapon already held, the step lands on itself, and skipping the call
  // leaves its aim and reload clip untouched.
  if (next != at) ChangeGun(owned[static_cast<size_t>(next)].entry);
}

// An ID without an entry gives null, which ChangeGun ignores.
void FP_SwitchWeapon::ChangeGunByID(int itemID) {
  if (PlayerInventory* inventory = playerInventory.Get()) ChangeGun(inventory->GetItemByItemID(itemID));
}

void FP_SwitchWeapon::Reflect(Reflector<FP_SwitchWeapon>& r) {
  // The ChangeGun operation takes an item ID, since it is bound to ChangeGunByID and not to the
  // method of the same name.
  r.Field("currentGun", &FP_SwitchWeapon::currentGun)
      .Field("currentGunObject", &FP_SwitchWeapon::currentGunObject)
      .Field("reloadAudioSource", &FP_SwitchWeapon::reloadAudioSource)
      .Field("controllerScript", &FP_SwitchWeapon::controllerScript)
      .Field("playerInventory", &FP_SwitchWeapon::playerInventory)
      .Field("itemManager", &FP_SwitchWeapon::itemManager)
      .Field("guiManager", &FP_SwitchWeapon::guiManager)
      .Field("isInit", &FP_SwitchWeapon::isInit)
      .Op("ChangeGun", &FP_SwitchWeapon::ChangeGunByID)
      .Op("CycleWeapon", &FP_SwitchWeapon::CycleWeapon);
}

}  // namespace game
