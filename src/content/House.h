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
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class World;
class GameObject;
}  // namespace platform

namespace content {

struct HouseLevel {
  int index = 0;
  platform::GameObject* root = nullptr;  // "Level_N"
  std::string name;                      // "hall", "kitchen", ...
};

struct House {
  std::vector<HouseLevel> levels;  // index = level number
};

/// Builds the whole house into the world (inside a scene build).
House BuildHouse(platform::World& world);

}  // namespace content
