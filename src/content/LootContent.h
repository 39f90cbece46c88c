#pragma once
// The game scene's weapon upgrades, secret rooms and loot: the upgrade
// catalogue (SkinManager), the upgrade shop's panel and place ("SkinsShop"),
// the lever, door and loot zone of every secret room ("Secret_S",
// "SecretDoor_S", "LootZone_S"), the loot templates (money, first-aid kit,
// upgrade detail) with their floating texts and the shared "PickUpItem"
// sound, and the tutorial's off-screen arrow.

namespace platform {
class World;
}

namespace game {
class GameplayManager;
}

namespace content {

struct GameInterface;

/// Call inside the scene build, after the house, the interface, the items and
/// the gameplay manager exist.
void BuildLootAndUpgrades(platform::World& world, const GameInterface& hud, game::GameplayManager& manager);

}  // namespace content
