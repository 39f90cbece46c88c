/*
 * Builds the names of preference keys, describes each key or key family in one constant table, and
 * searches or expands that table. The builder functions go from numbers to a key; FindPrefKey goes
 * the other way, testing a key against the entries through Matches and IsDecimal. KnownKeys writes
 * the families out as concrete names. Composition, matching and expansion each spell out the same
 * key format, so a change to one has to be made in all three. Only the two flag readers at the end
 * touch the store.
 */
#include "gameplay/PrefKeys.h"

#include <array>

#include "platform/store/PrefStore.h"

namespace game {

namespace PrefKeys {

namespace {
std::string Compose(std::string_view prefix, int number) { return std::string(prefix) + std::to_string(number); }
// The "-" keeps the two numbers apart: without it, item 1 with skin 12 and item 11 with skin 2
// would both end in "112".
std::string Compose(std::string_view prefix, int itemID, int skinIndex) {
  return std::string(prefix) + std::to_string(itemID) + "-" + std::to_string(skinIndex);
}
}  // namespace

// These builders do not check their numbers. A negative one still gives a string, such as
// "OpenLevel-1", but FindPrefKey will not recognise it.
std::string OpenLevel(int levelIndex) { return Compose(OpenLevelPrefix, levelIndex); }
std::string CurrentAmmoInMag(int itemID) { return Compose(CurrentAmmoInMagPrefix, itemID); }
std::string CurrentAmmoInPack(int itemID) { return Compose(CurrentAmmoInPackPrefix, itemID); }
std::string WeaponID(int itemID) { return Compose(WeaponIDPrefix, itemID); }
std::string Shortcut(int slot) { return Compose(ShortcutPrefix, slot); }
std::string WeaponSkinsCollectedDetails(int itemID, int skinIndex) {
  return Compose(WeaponSkinsCollectedDetailsPrefix, itemID, skinIndex);
}
std::string WeaponSkinsIsCollect(int itemID, int skinIndex) {
  return Compose(WeaponSkinsIsCollectPrefix, itemID, skinIndex);
}
std::string WeaponSkinsIsUsed(int itemID, int skinIndex) { return Compose(WeaponSkinsIsUsedPrefix, itemID, skinIndex); }
std::string PlankIsBuying(int plankKind) { return Compose(PlankIsBuyingPrefix, plankKind); }
std::string TimeLastLoot(int secretID) { return Compose(TimeLastLootPrefix, secretID); }

}  // namespace PrefKeys

namespace {

using enum PrefKeyShape;
using enum PrefKeyType;
namespace K = PrefKeys;

// Keys whose absence a reader fills with something other than 0 say so here;
// "Language" is written as 7 (Chinese) at the first menu start, "QualityLevel"
// as the platform's current level.
constexpr std::array Keys = {
    PrefKeyInfo{.name = K::NeedTutorial, .absentInt = 1, .firstRun = true},
    PrefKeyInfo{.name = K::NeedSkinTutorial, .absentInt = 1, .firstRun = true},
    PrefKeyInfo{.name = K::CurrentWave, .firstRun = true},
    PrefKeyInfo{.name = K::CurrentLevel, .absentInt = 1, .firstRun = true},
    PrefKeyInfo{.name = K::PlayerMoney},
    PrefKeyInfo{.name = K::PlayerInitialize},
    PrefKeyInfo{.name = K::KillCount, .firstRun = true},
    PrefKeyInfo{.name = K::PlayerScore, .firstRun = true},
    PrefKeyInfo{.name = K::PlayerDead},
    PrefKeyInfo{.name = K::OpenLevelPrefix, .shape = PlusNumber},
    PrefKeyInfo{.name = K::ZombieKillCountWave},
    PrefKeyInfo{.name = K::SessionNumber},
    PrefKeyInfo{.name = K::SessionDeathNumber},
    PrefKeyInfo{.name = K::CurrentAmmoInMagPrefix, .shape = PlusNumber},
    PrefKeyInfo{.name = K::CurrentAmmoInPackPrefix, .shape = PlusNumber},
    PrefKeyInfo{.name = K::WeaponIDPrefix, .shape = PlusNumber},
    PrefKeyInfo{.name = K::ShortcutPrefix, .shape = PlusNumber},
    PrefKeyInfo{.name = K::MedicBagCount},
    PrefKeyInfo{.name = K::BuyAK47inShop},
    PrefKeyInfo{.name = K::WeaponSkinsCollectedDetailsPrefix, .shape = PlusItemAndSkin},
    PrefKeyInfo{.name = K::WeaponSkinsIsCollectPrefix, .shape = PlusItemAndSkin},
    PrefKeyInfo{.name = K::WeaponSkinsIsUsedPrefix, .shape = PlusItemAndSkin},
    PrefKeyInfo{.name = K::GetGoldAK47inShop},
    PrefKeyInfo{.name = K::SkinsCountCollected},
    PrefKeyInfo{.name = K::CurrentPlankID},
    PrefKeyInfo{.name = K::PlankIsBuyingPrefix, .shape = PlusNumber},
    PrefKeyInfo{.name = K::TimeLastLootPrefix, .shape = PlusNumber, .type = Text, .absentText = K::DateCode1970},
    PrefKeyInfo{.name = K::Language, .absentInt = 7},
    PrefKeyInfo{.name = K::QualityLevel},
    PrefKeyInfo{.name = K::CountLaunch},
    PrefKeyInfo{.name = K::TimeLastShow, .type = Text, .absentText = K::DateCode1970},
};

// Accepts just what std::to_string gives for a non-negative number: "0" and "13" pass, while "",
// "03" and "-1" fail. That way only one spelling of each number counts as a key.
bool IsDecimal(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool Matches(const PrefKeyInfo& info, std::string_view key) {
  if (info.shape == Plain) return key == info.name;
  // The digits are tested after the prefix is cut off, so "OpenLevel" alone or "OpenLevelX" does
  // not match the family.
  if (!key.starts_with(info.name)) return false;
  std::string_view rest = key.substr(info.name.size());
  if (info.shape == PlusNumber) return IsDecimal(rest);
  // The prefix already ends in "-", so this finds the dash between the numbers:
  // "WeaponSkinsIsUsed-13-2" leaves "13-2", split into "13" and "2". A third part, as in "13-2-1",
  // fails because "2-1" is not decimal.
  const size_t dash = rest.find('-');
  return dash != std::string_view::npos && IsDecimal(rest.substr(0, dash)) && IsDecimal(rest.substr(dash + 1));
}

}  // namespace

// The table is constant and lives for the whole run, so the span, and the pointers FindPrefKey
// returns, stay valid.
std::span<const PrefKeyInfo> AllPrefKeys() { return Keys; }

// Expands the table in its own order. A composed number at or above the limits below is left out,
// although FindPrefKey would still match it: "OpenLevel64" has an entry but is not listed here.
std::vector<std::string> KnownKeys() {
  // Item IDs, levels, plank kinds, slots and secret rooms stay well below 64;
  // skins per weapon below 16.
  constexpr int Numbers = 64;
  constexpr int Skins = 16;
  std::vector<std::string> keys;
  for (const PrefKeyInfo& info : Keys) {
    const std::string name(info.name);
    switch (info.shape) {
      case PlusNumber:
        for (int n = 0; n < Numbers; ++n) keys.push_back(name + std::to_string(n));
        break;
      case PlusItemAndSkin:
        // One such family gives 64 * 16 = 1024 keys, so raising either limit lengthens the list
        // quickly.
        for (int item = 0; item < Numbers; ++item)
          for (int skin = 0; skin < Skins; ++skin)
            keys.push_back(name + std::to_string(item) + "-" + std::to_string(skin));
        break;
      case Plain: keys.push_back(name); break;
    }
  }
  return keys;
}

const PrefKeyInfo* FindPrefKey(std::string_view key) {
  for (const PrefKeyInfo& info : Keys)
    if (Matches(info, key)) return &info;
  return nullptr;
}

// The default is a fixed 0, not the entry's absentInt: an absent "NeedTutorial" reads as false
// here, though its entry says 1.
bool PrefFlag(std::string_view key) { return platform::Prefs::GetInt(key, 0) == 1; }

bool PlayerInitialized() { return platform::Prefs::GetInt(PrefKeys::PlayerInitialize, 0) != 0; }

}  // namespace game
