#pragma once
// Every key the game reads or writes in the preference store, with its type
// and the value its readers use when it is absent. Components name keys
// through these constants and helpers, never through their own literals.
//
// Composed keys are plain concatenations, numbers in decimal:
// OpenLevel(3) is "OpenLevel3", WeaponSkinsIsUsed(13, 2) is "WeaponSkinsIsUsed-13-2".
// No key is ever deleted.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace PrefKeys {

inline constexpr std::string_view NeedTutorial = "NeedTutorial";
inline constexpr std::string_view NeedSkinTutorial = "NeedSkinTutorial";
inline constexpr std::string_view CurrentWave = "CurrentWave";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view PlayerMoney = "PlayerMoney";
inline constexpr std::string_view PlayerInitialize = "PlayerInitialize";
inline constexpr std::string_view KillCount = "KillCount";
inline constexpr std::string_view PlayerScore = "PlayerScore";
inline constexpr std::string_view PlayerDead = "PlayerDead";
inline constexpr std::string_view ZombieKillCountWave = "ZombieKillCountWave";
inline constexpr std::string_view SessionNumber = "SessionNumber";
inline constexpr std::string_view SessionDeathNumber = "SessionDeathNumber";
inline constexpr std::string_view MedicBagCount = "MedicBagCount";
inline constexpr std::string_view BuyAK47inShop = "BuyAK47inShop";
inline constexpr std::string_view GetGoldAK47inShop = "GetGoldAK47inShop";
inline constexpr std::string_view SkinsCountCollected = "SkinsCountCollected";
inline constexpr std::string_view CurrentPlankID = "currentPlankID";
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view QualityLevel = "QualityLevel";
inline constexpr std::string_view CountLaunch = "CountLaunch";
inline constexpr std::string_view TimeLastShow = "TimeLastShow";

// Prefixes of the composed keys.
inline constexpr std::string_view OpenLevelPrefix = "OpenLevel";
inline constexpr std::string_view CurrentAmmoInMagPrefix = "CurrentAmmoInMag";
inline constexpr std::string_view CurrentAmmoInPackPrefix = "CurrentAmmoInPack";
inline constexpr std::string_view WeaponIDPrefix = "WeaponID";
inline constexpr std::string_view ShortcutPrefix = "Shortcut";
inline constexpr std::string_view WeaponSkinsCollectedDetailsPrefix = "WeaponSkinsCollectedDetails-";
inline constexpr std::string_view WeaponSkinsIsCollectPrefix = "WeaponSkinsIsCollect-";
inline constexpr std::string_view WeaponSkinsIsUsedPrefix = "WeaponSkinsIsUsed-";
inline constexpr std::string_view PlankIsBuyingPrefix = "plankIsBuying_";
inline constexpr std::string_view TimeLastLootPrefix = "TimeLastLoot";

std::string OpenLevel(int levelIndex);
std::string CurrentAmmoInMag(int itemID);
std::string CurrentAmmoInPack(int itemID);
std::string WeaponID(int itemID);
std::string Shortcut(int slot);
std::string WeaponSkinsCollectedDetails(int itemID, int skinIndex);
std::string WeaponSkinsIsCollect(int itemID, int skinIndex);
std::string WeaponSkinsIsUsed(int itemID, int skinIndex);
std::string PlankIsBuying(int plankKind);
std::string TimeLastLoot(int secretID);

/// The date code of 1970-01-01 00:00 with no kind bits: the first value of the
/// date keys, which makes a loot zone or the promotion page due at once.
inline constexpr std::string_view DateCode1970 = "621355968000000000";

}  // namespace PrefKeys

enum class PrefKeyType { Int, Text };

/// How a key is composed: a plain name, the name then a number, or the name
/// then an item ID, "-" and a skin index.
enum class PrefKeyShape { Plain, PlusNumber, PlusItemAndSkin };

struct PrefKeyInfo {
  std::string_view name;  // the key, or the prefix of a composed key
  PrefKeyShape shape = PrefKeyShape::Plain;
  PrefKeyType type = PrefKeyType::Int;
  int32_t absentInt = 0;             // what a reader takes when the key is absent
  std::string_view absentText = {};  // for text keys
  bool firstRun = false;             // written by the first-run defaults when absent
};

/// Every key of the game, one entry per key or composed family.
std::span<const PrefKeyInfo> AllPrefKeys();
/// Every concrete key the game may store: the plain keys, and the composed
/// ones for numbers, item IDs and skin indexes in the ranges the game uses
/// (and a margin beyond them). Salvage of a damaged store looks each one up.
std::vector<std::string> KnownKeys();
/// The entry for a key ("OpenLevel3" finds the OpenLevel family), or null.
const PrefKeyInfo* FindPrefKey(std::string_view key);

/// A stored flag: true only when the value is exactly 1 (absent is false).
bool PrefFlag(std::string_view key);
/// "PlayerInitialize" alone counts any value other than 0 as true.
bool PlayerInitialized();

}  // namespace game
