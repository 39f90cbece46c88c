/*
 * Keeps the weapons' upgrades, with their collected details and applied state, both in memory and
 * in the preference store. OnStart loads the stored values and applies the upgrades marked used;
 * later calls change the Skin in place and write the same value back under a key made from item ID
 * and skin index. Apply passes look and damage factor to the weapon and records the factor in
 * appliedFactor_, from which OnUpdate restores the damage. The ItemID variants first turn the ID
 * into a record index with GetWeaponIndex.
 */
#include "upgrades/SkinManager.h"

#include <string>

#include "gameplay/PrefKeys.h"
#include "items/ItemData.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"

namespace game {

namespace Prefs = platform::Prefs;

void SkinManager::Skin::Reflect(platform::Reflector<Skin>& r) {
  r.Field("damageMultiplicator", &Skin::damageMultiplicator)
      .Field("image", &Skin::image)
      .Field("name", &Skin::name)
      .Field("nameKey", &Skin::nameKey)
      .Field("priceCollect", &Skin::priceCollect)
      .Field("collectDetails", &Skin::collectDetails)
      .Field("isCollected", &Skin::isCollected)
      .Field("isUsed", &Skin::isUsed);
}

void SkinManager::WeaponSkins::Reflect(platform::Reflector<WeaponSkins>& r) {
  r.Field("weapon", &WeaponSkins::weapon).Field("weaponData", &WeaponSkins::weaponData).Field("skins", &WeaponSkins::skins);
}

int SkinManager::ItemIDOf(int weaponIndex) const {
  if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weaponSkins.size())) return 0;
  const ItemData* item = weaponSkins[static_cast<size_t>(weaponIndex)].weaponData.Get();
  return item ? item->itemID : 0;
}

SkinManager::Skin* SkinManager::FindSkin(int weaponIndex, int skinIndex) {
  // Shares the const overload's range check and logging. Casting const away is valid because this
  // overload runs on a non-const manager. The pointer leads into the skins vector, so it must not
  // be kept across a change to that vector.
  return const_cast<Skin*>(static_cast<const SkinManager*>(this)->FindSkin(weaponIndex, skinIndex));
}

const SkinManager::Skin* SkinManager::FindSkin(int weaponIndex, int skinIndex) const {
  if (weaponIndex >= 0 && weaponIndex < static_cast<int>(weaponSkins.size())) {
    const auto& skins = weaponSkins[static_cast<size_t>(weaponIndex)].skins;
    if (skinIndex >= 0 && skinIndex < static_cast<int>(skins.size())) return &skins[static_cast<size_t>(skinIndex)];
  }
  // The key holds both indices, so a different bad pair still gets its own warning, while a shop
  // row asking every frame does not flood the log.
  if (platform::Log::Once("SkinManager.index." + std::to_string(weaponIndex) + "." + std::to_string(skinIndex)))
    platform::Log::Warn("SkinManager: no upgrade ", skinIndex, " of weapon ", weaponIndex);
  return nullptr;
}

bool SkinManager::AnySkinToCollect() const {
  for (const WeaponSkins& record : weaponSkins)
    for (const Skin& skin : record.skins)
      if (!skin.isCollected) return true;
  return false;
}

void SkinManager::Apply(size_t weaponIndex, float multiplier, std::shared_ptr<platform::Material> material) {
  // Calls may come before OnStart has sized the list; new entries get 1, which means no change in
  // damage. weaponIndex itself is not checked here, so callers must pass one that is in range.
  if (appliedFactor_.size() < weaponSkins.size()) appliedFactor_.resize(weaponSkins.size(), 1.0f);
  // Recorded before the weapon is looked up: if there is none yet, OnUpdate still finds the factor
  // once the reference resolves.
  appliedFactor_[weaponIndex] = multiplier;
  ArmControllerScript* weapon = weaponSkins[weaponIndex].weapon.Get();
  if (!weapon) return;
  weapon->UpdateDamage(multiplier);
  weapon->UpdateMaterial(std::move(material));
}

void SkinManager::OnUpdate() {
  for (size_t w = 0; w < appliedFactor_.size() && w < weaponSkins.size(); ++w) {
    ArmControllerScript* weapon = weaponSkins[w].weapon.Get();
    if (!weapon || appliedFactor_[w] == 1.0f) continue;
    // The cast drops the fraction: base damage 25 at factor 1.5 is 37.5 and gives 37. The
    // comparison below then limits the UpdateDamage call to weapons whose current damage differs
    // from this.
    const int expected = static_cast<int>(static_cast<float>(weapon->damage) * appliedFactor_[w]);
    if (weapon->currentDamage != expected) weapon->UpdateDamage(appliedFactor_[w]);
  }
}

void SkinManager::OnStart() {
  // Factors start again at 1, so a record with no used upgrade is left alone by OnUpdate.
  appliedFactor_.assign(weaponSkins.size(), 1.0f);
  for (size_t w = 0; w < weaponSkins.size(); ++w) {
    WeaponSkins& record = weaponSkins[w];
    const int itemID = ItemIDOf(static_cast<int>(w));
    for (size_t s = 0; s < record.skins.size(); ++s) {
      Skin& skin = record.skins[s];
      const int index = static_cast<int>(s);
      skin.collectDetails = Prefs::GetInt(PrefKeys::WeaponSkinsCollectedDetails(itemID, index), 0);
      // Completion has a stored flag of its own and is not worked out from the details here. A
      // missing key reads as 0, so a new installation starts with nothing collected or used.
      skin.isCollected = Prefs::GetInt(PrefKeys::WeaponSkinsIsCollect(itemID, index), 0) == 1;
      skin.isUsed = Prefs::GetInt(PrefKeys::WeaponSkinsIsUsed(itemID, index), 0) == 1;
      // In skin order: the highest applied index decides look and damage.
      if (skin.isUsed) Apply(w, skin.damageMultiplicator, skin.material);
    }
  }
}

// Does not ask whether the upgrade is complete; the shop row does that by keeping its button
// disabled until CheckSkinCollected is true. The stored mark makes OnStart apply the upgrade again
// in the next scene.
void SkinManager::UseSkin(int weaponIndex, int skinIndex) {
  Skin* skin = FindSkin(weaponIndex, skinIndex);
  if (!skin) return;
  Apply(static_cast<size_t>(weaponIndex), skin->damageMultiplicator, skin->material);
  skin->isUsed = true;
  Prefs::SetInt(PrefKeys::WeaponSkinsIsUsed(ItemIDOf(weaponIndex), skinIndex), 1);
}

void SkinManager::UseSkinByItemID(int itemID, int skinIndex) { UseSkin(GetWeaponIndex(itemID), skinIndex); }

void SkinManager::StopUseSkinByItemID(int itemID, int skinIndex) {
  const int w = GetWeaponIndex(itemID);
  Skin* skin = FindSkin(w, skinIndex);
  if (!skin) return;
  // Factor 1 brings back the base damage and also makes OnUpdate skip this weapon; the null
  // material goes to the weapon in place of the upgrade's look.
  Apply(static_cast<size_t>(w), 1.0f, nullptr);
  skin->isUsed = false;
  Prefs::SetInt(PrefKeys::WeaponSkinsIsUsed(ItemIDOf(w), skinIndex), 0);
}

void SkinManager::AddCollectDetail(int weaponIndex, int skinIndex) {
  Skin* skin = FindSkin(weaponIndex, skinIndex);
  if (!skin) return;
  const int itemID = ItemIDOf(weaponIndex);
  skin->collectDetails += 1;
  Prefs::SetInt(PrefKeys::WeaponSkinsCollectedDetails(itemID, skinIndex), skin->collectDetails);
  // The new count is already stored at this point, so partial progress is kept. With a price of
  // 10, the ninth detail returns here and the tenth goes on to mark the upgrade complete.
  if (skin->collectDetails < skin->priceCollect) return;
  skin->isCollected = true;
  Prefs::SetInt(PrefKeys::WeaponSkinsIsCollect(itemID, skinIndex), 1);
  if (itemID == FlaggedRifleItemID) Prefs::SetInt(PrefKeys::GetGoldAK47inShop, 1);
}

void SkinManager::AddCollectDetailByItemID(int itemID, int skinIndex, int count) {
  const int w = GetWeaponIndex(itemID);
  Skin* skin = FindSkin(w, skinIndex);
  if (!skin) return;
  // Keys use the ID of the record found, not the argument, so the stored values belong to the same
  // record as the Skin changed in memory, even when GetWeaponIndex fell back to 0.
  const int keyID = ItemIDOf(w);
  // The surplus is kept: 7 details plus 5 at a price of 10 store 12 and complete the upgrade.
  skin->collectDetails += count;
  Prefs::SetInt(PrefKeys::WeaponSkinsCollectedDetails(keyID, skinIndex), skin->collectDetails);
  if (skin->collectDetails >= skin->priceCollect) {
    skin->isCollected = true;
    Prefs::SetInt(PrefKeys::WeaponSkinsIsCollect(keyID, skinIndex), 1);
  }
}

void SkinManager::SetCollectDetailByItemID(int itemID, int skinIndex, int count) {
  const int w = GetWeaponIndex(itemID);
  Skin* skin = FindSkin(w, skinIndex);
  if (!skin) return;
  const int keyID = ItemIDOf(w);
  skin->collectDetails = count;
  Prefs::SetInt(PrefKeys::WeaponSkinsCollectedDetails(keyID, skinIndex), skin->collectDetails);
  // Setting fewer details than the price reopens the upgrade: 4 of 10 clears the flag in memory
  // and in the store, and the shop row's button goes back to disabled.
  if (skin->collectDetails < skin->priceCollect) {
    skin->isCollected = false;
    Prefs::SetInt(PrefKeys::WeaponSkinsIsCollect(keyID, skinIndex), 0);
  }
}

bool SkinManager::CheckSkinCollected(int weaponIndex, int skinIndex) const {
  const Skin* skin = FindSkin(weaponIndex, skinIndex);
  return skin && skin->isCollected;
}

int SkinManager::GetWeaponIndex(int itemID) const {
  // The search runs to the end without stopping at a match, which is why the last of several
  // records with the same item wins.
  int found = 0;
  for (size_t w = 0; w < weaponSkins.size(); ++w) {
    const ItemData* item = weaponSkins[w].weaponData.Get();
    if (item && item->itemID == itemID) found = static_cast<int>(w);
  }
  return found;
}

void SkinManager::Reflect(platform::Reflector<SkinManager>& r) {
  r.Field("weaponSkins", &SkinManager::weaponSkins)
      .Op("UseSkin", &SkinManager::UseSkin)
      .Op("UseSkinByItemID", &SkinManager::UseSkinByItemID)
      .Op("StopUseSkinByItemID", &SkinManager::StopUseSkinByItemID)
      .Op("AddCollectDetail", &SkinManager::AddCollectDetail)
      .Op("AddCollectDetailByItemID", &SkinManager::AddCollectDetailByItemID)
      .Op("SetCollectDetailByItemID", &SkinManager::SetCollectDetailByItemID)
      .Op("CheckSkinCollected", &SkinManager::CheckSkinCollected)
      .Op("GetWeaponIndex", &SkinManager::GetWeaponIndex);
}

}  // namespace game
