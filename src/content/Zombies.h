#pragma once
// The zombies of the game: their animation controller, their low-poly jointed
// models (one look per behaviour type), the health and behaviour values of
// each kind, the pools that the spawners of a level draw from, and the
// interface overlays that damage shows on the player.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class World;
class GameObject;
struct AnimatorController;
}  // namespace platform

namespace content {

/// The zombies' state machine: "Zombie_Idle", "Zombie_Walk", "Zombie_Run",
/// "Zombie_FastRun", "Zombie_Crawl", "Zombie_Attack", "Zombie_Attack_Mirror",
/// "Zombie_Eat", "Zombie_Throw"; parameters "Speed", "MirrorAttack",
/// "Attack", "Crawl", "Eat", "Throw"; clip events ZombieHit, FootstepSound,
/// CatchUpDirt, StartThrow, EndThrow. Shared by every zombie.
std::shared_ptr<const platform::AnimatorController> ZombieController();

/// The base values of a zombie kind (1..3), before the wave's and the level's
/// multipliers: health, kill money (the kill pays this plus a random -10..9)
/// and the damage of one hit. Tuned with the balance file: see docs/ECONOMY.md.
struct ZombieBase {
  int health;
  int money;
  float damage;
};
ZombieBase ZombieBaseOf(int kind);

/// Builds one zombie of `kind` (1..3) and behaviour `type` under `parent`,
/// inactive, named `name`: the root (tagged "Enemy") with its capsule, agent,
/// animator, sounds, health, behaviour and ragdoll; a child named `name` that
/// holds the jointed body; every bone a kinematic body with a box collider
/// tagged "Enemy"; "Head" with a capsule tagged "EnemyHead".
platform::GameObject& BuildZombie(platform::World& world, platform::GameObject* parent, const std::string& name,
                                  int kind, int type);

/// The behaviour types a spawner of `kind` cycles through (every type of the
/// behaviour table occurs in some kind).
const std::vector<int>& ZombieTypesOfKind(int kind);

/// The player's health and the overlays it drives ("RedScreen", "ArrowMedic",
/// "DirtScreen"), and the "+N$" text template. Call after the canvas exists.
void BuildPlayerHealth(platform::World& world, platform::GameObject& player, platform::GameObject& canvas);

/// Gives every spawner of the scene (tagged "EnemySpawner", active or not) its
/// component and a pool of `poolSize` zombies placed in its level, inactive.
/// Spawners named in `tutorialSpawners` take part in the tutorial wave and
/// make kind 1; the others of a level make kinds 2, 3, 1, ... in turn, and a
/// level that would miss a kind gets one more spawner beside its last.
void PopulateSpawners(platform::World& world, const std::vector<std::string>& tutorialSpawners, int poolSize);

}  // namespace content
