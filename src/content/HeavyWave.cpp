/*
 * Turns the current fighting level into a constant load: it silences the level's spawners and the
 * manager's wave cycle, then builds a crowd and sends it at the player. Staging first checks the
 * scene, then finds or creates a keeper object, builds the zombies inside one world build, and
 * only afterwards places, activates and aims them. From then on the keeper's update refills health
 * and ammunition each frame through references it resolves anew. Staged zombies are told from a
 * spawner's by their name prefix, which the chaser count relies on. The console command leads to
 * both the staging and the count.
 */
#include "content/HeavyWave.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/Zombies.h"
#include "enemies/DamageManager.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/EnemySpawner.h"
#include "gameplay/GameplayManager.h"
#include "platform/console/Console.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace content {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Keeps a staged heavy wave going: nobody dies and the held weapon never runs
// dry, so a measured stretch of frames is the same fight from start to end.
class HeavyWaveKeeper : public platform::Component {
  SKORRIN_COMPONENT(HeavyWaveKeeper)
 public:
  // Staging copies this value into each new zombie as well, so the crowd starts at the level the
  // updates hold it at. A changed value reaches the living at the next update.
  float health = 1e6f;  // what the player and every staged zombie are held at
  std::vector<Ref<game::DamageManager>> zombies;
  Ref<game::DamageManager> player;
  Ref<game::FP_SwitchWeapon> weapons;

  // The dead are skipped, so a refill never leaves a dead character with full health. A reference
  // that no longer resolves is passed over.
  void OnUpdate() override {
    if (game::DamageManager* p = player.Get(); p && !p->isDead) p->currentHP = health;
    for (const auto& zombie : zombies)
      if (game::DamageManager* z = zombie.Get(); z && !z->isDead) z->currentHP = health;
    // The gun is looked up again on each update, so a weapon switch is followed. The maximum only
    // raises the count: 12 of 90 becomes 90, while 120 stays 120.
    if (game::FP_SwitchWeapon* switcher = weapons.Get())
      if (game::ArmControllerScript* gun = switcher->controllerScript.Get())
        gun->currentAmmoInPack = std::max(gun->currentAmmoInPack, gun->maxAmmoInPack);
  }

  static void Reflect(platform::Reflector<HeavyWaveKeeper>& r) { r.Field("health", &HeavyWaveKeeper::health); }
};

namespace {

// A later staging finds the keeper by this name and adds its zombies to the same list.
constexpr const char* KeeperName = "HeavyWave";

// The ground below a point of a spawner's area (a ray straight down), as a
// spawner finds it; the point itself when nothing is below.
Vector3 Ground(Vector3 point) {
  platform::RaycastHit hit;
  // The ray starts one unit higher, so a point lying exactly on the floor still has the surface
  // below the ray's start.
  if (platform::Physics::Raycast(point + Vector3{0, 1, 0}, Vector3::Down(), hit, 1000)) return hit.point;
  return point;
}

}  // namespace

std::string StageHeavyWave(platform::World& world, int count) {
  // The checks from here to the player lookup return before anything in the scene is changed.
  if (count < 1 || count > 500) return "a heavy wave has 1 to 500 zombies";
  game::GameplayManager* manager = world.FindObjectOfType<game::GameplayManager>();
  if (!manager) return "no gameplay manager (load GameScene)";
  const int level = manager->currentLevel;
  if (level < 1 || static_cast<size_t>(level) >= manager->levels.size() || !manager->levels[level].level)
    return "the player is not in a fighting level (call GameplayManager.SwitchLevel 1)";
  GameObject* levelRoot = manager->levels[static_cast<size_t>(level)].level.Get();
  GameObject* playerObject = world.FindWithTag("Player");
  if (!playerObject) return "no player";

  // The level's spawn areas, and the wave cycle off: the crowd is the wave.
  std::vector<GameObject*> areas;
  // A spawner belongs to the level when the top of its hierarchy is the level's root object.
  // Spawners of other levels keep their state.
  for (const auto& ref : manager->spawners)
    if (GameObject* spawner = ref.Get(); spawner && &spawner->transform().root().gameObject() == levelRoot) {
      areas.push_back(spawner);
      if (auto* component = spawner->GetComponent<game::EnemySpawner>()) component->onActive = false;
    }
  if (areas.empty()) return "the level has no spawner";
  manager->StopGame();
  manager->StopAllSequences();
  // Set after both stops, so the flag holds whatever value they leave in it.
  manager->isWave = true;

  GameObject* keeperObject = world.Find(KeeperName);
  if (!keeperObject) keeperObject = &world.CreateObject(KeeperName, levelRoot);
  HeavyWaveKeeper* keeper = keeperObject->GetComponent<HeavyWaveKeeper>();
  if (!keeper) keeper = &keeperObject->AddComponent<HeavyWaveKeeper>();
  keeper->player = Ref<game::DamageManager>(playerObject->GetComponent<game::DamageManager>());
  keeper->weapons = Ref<game::FP_SwitchWeapon>(world.FindObjectOfType<game::FP_SwitchWeapon>());

  std::vector<GameObject*> built;
  world.BeginBuild();
  GameObject& holder = world.CreateObject("HeavyWave_Zombies", levelRoot);
  // Numbering goes on from the zombies already kept: after a first crowd of 30, the next one
  // starts at HeavyZombie_30.
  const size_t first = keeper->zombies.size();
  for (int i = 0; i < count; ++i) {
    const int kind = i % 3 + 1;
    const std::vector<int>& types = ZombieTypesOfKind(kind);
    // The type advances once per round of three kinds. For i = 7 the kind is 2 and the type index
    // is 2, wrapped to the number of types that kind has.
    const int type = types[static_cast<size_t>(i / 3) % types.size()];
    built.push_back(&BuildZombie(world, &holder, "HeavyZombie_" + std::to_string(first + static_cast<size_t>(i)),
                                 kind, type));
  }
  world.EndBuild();

  for (size_t i = 0; i < built.size(); ++i) {
    GameObject& zombie = *built[i];
    const GameObject& area = *areas[i % areas.size()];
    const Vector3 scale = area.transform().localScale();
    // The area's local scale is its size, so a scale of 4 gives offsets from -2 to 2 around the
    // centre. Areas are taken in turn, which spreads the crowd evenly.
    const Vector3 offset{platform::Random::Range(-0.5f, 0.5f) * scale.x, 0, platform::Random::Range(-0.5f, 0.5f) * scale.z};
    zombie.transform().SetPosition(Ground(area.transform().position() + offset));
    zombie.SetActive(true);
    auto* health = zombie.GetComponent<game::DamageManager>();
    if (health) {
      health->RestartZombie();
      // Written after the restart, so it replaces any health the restart sets.
      health->currentHP = keeper->health;
      keeper->zombies.emplace_back(health);
    }
    if (auto* ai = zombie.GetComponent<game::SmartZombieAI>()) {
      // Chasing from the first frame, wherever the player stands in the level.
      ai->isHumanTarget = true;
      ai->findRadius = 1e6f;
      ai->stopDistance = 1e6f;
    }
  }
  return {};
}

int HeavyWaveChasers(platform::World& world) {
  int chasing = 0;
  for (GameObject* enemy : world.FindObjectsWithTag("Enemy")) {
    // Searching backwards from position 0 can match only at the start of the name, which makes
    // this a prefix test.
    if (enemy->name().rfind("HeavyZombie_", 0) != 0) continue;
    const auto* health = enemy->GetComponent<game::DamageManager>();
    const auto* ai = enemy->GetComponent<game::SmartZombieAI>();
    if (health && !health->isDead && ai && ai->isHumanTarget) ++chasing;
  }
  return chasing;
}

void RegisterHeavyWaveConsole(platform::Console& console) {
  console.Register("heavy-wave", "[N]", "N zombies chase the player in the current fighting level, nobody dies",
                   [](const platform::Console::Args& a) {
                     platform::World& world = platform::World::Current();
                     if (a.empty()) return platform::CommandResult::Ok(std::to_string(HeavyWaveChasers(world)));
                     // More than one argument counts as no number and ends in the usage error,
                     // like text that does not parse.
                     auto n = a.size() == 1 ? platform::ParseInt(a[0]) : std::nullopt;
                     if (!n) return platform::CommandResult::Error("usage: heavy-wave [N]");
                     if (std::string error = StageHeavyWave(world, static_cast<int>(*n)); !error.empty())
                       return platform::CommandResult::Error(error);
                     return platform::CommandResult::Ok();
                   });
}

}  // namespace content
