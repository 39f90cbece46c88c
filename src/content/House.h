#pragma once
// The house of the game scene: rooms, doors, windows, light and the named
// places the game's components attach to. It builds geometry, colliders,
// lights, navigation sources and links, and empty named marker objects; the
// game scene's builder adds the game's components to the objects it names.
//
// Every name follows the house plan: level roots "Level_N" (N = 0 the hall,
// 1-4 the fighting rooms); for N >= 1 "Door_Level_N", "Door_Level_Block_N"
// (with a renderer), "Door_GunShop_N", "Door_GunShop_Block_N" (with a
// renderer), "Player_Spawn_Level_N"; "Cost_Level_N" (a 3D text) for N >= 2;
// "Player_Spawn_Level_0"; "Passage_A_B", "LevelShop_N", "PlankPlace_N_K",
// "PlankZombie_N_K", "WeaponShop_N", "PlankShop_N", "SkinsShop",
// "Secret_S", "LootZone_S", "Spawner_N_K" (tagged "EnemySpawner"),
// "DeathVolume_N", "Barrel_N_K", "GasTank_N_K", and the tutorial targets
// "Door_Block_Tutorial", "Door_GunShop_Tutorial", "Door_Level_Tutorial",
// "Skin_Shop_Tutorial".

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class World;
class GameObject;
}  // namespace platform

namespace content {

/// The moonlit mist of the yard: the fog's colour, and the night sky behind it.
inline constexpr platform::Color NightMist{0.14f, 0.16f, 0.22f, 1};

struct HouseLevel {
  int index = 0;
  platform::GameObject* root = nullptr;  // "Level_N"
  std::string name;                      // "hall", "kitchen", ...
  int cost = 0;                          // price of the level's door (0 for the hall)
  bool openAtStart = false;              // the door stands open in a new game
  std::vector<std::string> spawners;     // "Spawner_N_K" of this level
  std::vector<std::string> plankPlaces;  // "PlankPlace_N_K" of this level
};

struct House {
  std::vector<HouseLevel> levels;  // index = level number
  /// The spawners meant for the tutorial wave (level 1, beside "Door_Block_Tutorial").
  std::vector<std::string> tutorialSpawners;
  /// Problems met in the plan (one line each); empty for a good plan.
  std::vector<std::string> problems;
};

/// Builds the whole house into the world (inside a scene build), from the
/// built-in plan "house.txt". Every level root is left active; the game keeps
/// only the current one active. Plan problems are logged and listed in `problems`.
House BuildHouse(platform::World& world);

/// The same from a plan given as text (tests, tools).
House BuildHouseFromPlan(platform::World& world, std::string_view planText);

}  // namespace content
