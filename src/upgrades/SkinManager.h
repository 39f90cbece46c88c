#pragma once
// Weapon upgrades ("skins"): per weapon a list of looks with a damage factor,
// each completed by collecting details. The manager holds every upgrade of
// every weapon, keeps their progress in the preference store and puts the
// applied ones back on the weapons when the scene starts. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Material;
}

namespace game {

class ArmControllerScript;
class ItemData;

class SkinManager : public platform::Component {
  SKORRIN_COMPONENT(SkinManager)
 public:
  /// One upgrade of a weapon. The last three fields come from the store.
  struct Skin {
    float damageMultiplicator = 1;  // 1.5 = +50 % damage while applied
    std::shared_ptr<platform::Material> material;
    std::string image;  // sprite name of the picture in the upgrade shop
    std::string name;
    std::string nameKey;  // text key of the shown name; none: `name` shows
    int priceCollect = 1;  // details that complete it
    int collectDetails = 0;
    bool isCollected = false;
    bool isUsed = false;
    static void Reflect(platform::Reflector<Skin>& r);
  };
  /// The upgrades of one weapon.
  struct WeaponSkins {
    platform::Ref<ArmControllerScript> weapon;
    platform::Ref<ItemData> weaponData;  // its itemID names the stored keys
    std::vector<Skin> skins;
    static void Reflect(platform::Reflector<WeaponSkins>& r);
  };

  std::vector<WeaponSkins> weaponSkins;

  /// Loads every upgrade's progress and applies the stored applied ones.
  void OnStart() override;
  /// A weapon first taken in hand after the start is created then, which
  /// resets its damage to the base: the applied factor goes back on.
  void OnUpdate() override;

  void UseSkin(int weaponIndex, int skinIndex);
  void UseSkinByItemID(int itemID, int skinIndex);
  void StopUseSkinByItemID(int itemID, int skinIndex);
  void AddCollectDetail(int weaponIndex, int skinIndex);
  void AddCollectDetailByItemID(int itemID, int skinIndex, int count);
  void SetCollectDetailByItemID(int itemID, int skinIndex, int count);
  bool CheckSkinCollected(int weaponIndex, int skinIndex) const;
  /// The last record whose item has `itemID`, or 0 when none has.
  int GetWeaponIndex(int itemID) const;

  /// The upgrade at the indices, or null (logged once) when they name none.
  Skin* FindSkin(int weaponIndex, int skinIndex);
  const Skin* FindSkin(int weaponIndex, int skinIndex) const;
  /// Whether any upgrade is still to be completed.
  bool AnySkinToCollect() const;
  /// The item ID of the record's weapon (0 without one).
  int ItemIDOf(int weaponIndex) const;

  static void Reflect(platform::Reflector<SkinManager>& r);

 private:
  void Apply(size_t weaponIndex, float multiplier, std::shared_ptr<platform::Material> material);

  /// Per record: the damage factor last applied to its weapon.
  std::vector<float> appliedFactor_;
};

}  // namespace game
