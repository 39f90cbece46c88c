/*
 * Once per interval, puts one inactive zombie object from a fixed pool back into play. OnUpdate is
 * a chain of gates: switched on, lifetime limit, active limit, a usable chosen object, elapsed
 * time and the wave's remaining count. Only when all of them pass does SpawnNewObject place and
 * revive the chosen object, then draw the index for the next attempt. The index is therefore
 * always chosen one spawn ahead, and the timer and counters carry over between frames.
 */
#include "gameplay/EnemySpawner.h"

#include <cmath>
#include <cstdlib>

#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

void EnemySpawner::OnCreate() { gameManager = platform::World::Current().FindObjectOfType<GameplayManager>(); }

// With an empty pool there is no usable index; OnUpdate and SpawnNewObject both check the range
// before indexing.
void EnemySpawner::DrawIndex() {
  indexSpawn = platform::Random::Range(0, static_cast<int>(enemyObjects.size()));
}

void EnemySpawner::OnStart() {
  // A spawner that starts switched off draws its first zombie when it is
  // first switched on: until it works it takes nothing from the random sequence.
  if (onActive) DrawIndex();
  else indexPending_ = true;
  // The wait counts from the start, not from being switched on. With timeSpawn 3 and timeDelay 2
  // the first spawn comes after more than 5 seconds, later ones after more than 3, because
  // SpawnNewObject zeroes the delay.
  timetemp = platform::Time::time();
}

void EnemySpawner::OnUpdate() {
  if (!onActive) return;
  if (indexPending_) {
    indexPending_ = false;
    DrawIndex();
  }
  if (!gameManager) gameManager = GameplayManager::instantiate.Get();
  if (allObject >= 1 && currentObject >= allObject) return;
  // Refreshes objectsNumber, which the maxObject test below reads; without it that test would use
  // an old count.
  ObjectExistCheck();
  if (indexSpawn < 0 || static_cast<size_t>(indexSpawn) >= enemyObjects.size()) return;
  if (enemyObjects[static_cast<size_t>(indexSpawn)].IsNullOrMarked() || objectsNumber >= maxObject) return;
  if (!(platform::Time::time() > timetemp + timeSpawn + timeDelay)) return;
  GameplayManager* manager = gameManager.Get();
  if (!manager) {
    // Outside a wave cycle (a development scene without a gameplay manager)
    // only maxObject and allObject bound the spawns.
    SpawnNewObject();
    return;
  }
  // Kinds count from 1 and zombiesCount from 0, so spawnLevel 3 reads entry 2.
  const int kind = spawnLevel - 1;
  if (kind < 0 || static_cast<size_t>(kind) >= manager->zombiesCount.size()) {
    if (platform::Log::Once("EnemySpawner.kind" + std::to_string(spawnLevel)))
      platform::Log::Warn("EnemySpawner ", name(), ": no zombie kind ", spawnLevel);
    return;
  }
  // Alive of this kind across every spawner stays below what the wave still
  // has to kill: the last few zombies of a wave are never outnumbered.
  if (CheckZombieCount(spawnLevel) < manager->zombiesCount[static_cast<size_t>(kind)]) SpawnNewObject();
}

int EnemySpawner::CheckZombieCount(int zombieLevel) const {
  int count = 0;
  for (GameObject* enemy : platform::World::Current().FindObjectsWithTag("Enemy")) {
    const DamageManager* health = enemy->GetComponent<DamageManager>();
    if (health && !health->isDead && health->zombieLevel == zombieLevel) ++count;
  }
  return count;
}

void EnemySpawner::SpawnNewObject() {
  // The timer restarts even if the chosen object turns out to be still active, so such an attempt
  // costs a whole interval.
  timetemp = platform::Time::time();
  timeDelay = 0;

  const Vector3 scale = transform().localScale();
  auto offset = [](float size) {
    // A size of 5 gives w = 2 and an offset drawn from -2 up to 2. A size below 2 gives 0 and
    // takes nothing from the random sequence.
    const int w = static_cast<int>(size / 2);  // truncated toward zero
    return w == 0 ? 0 : platform::Random::Range(-w, w);
  };
  const float dx = static_cast<float>(offset(scale.x));
  const float dz = static_cast<float>(offset(scale.z));
  const Vector3 ground = DetectGround(transform().position() + Vector3{dx, 0, dz});

  // In wave 3 the kind-3 spawners always send their first zombie object.
  if (spawnLevel == 3 && gameManager && gameManager->currentWave == 3) indexSpawn = 0;

  if (indexSpawn >= 0 && static_cast<size_t>(indexSpawn) < enemyObjects.size()) {
    GameObject* zombie = enemyObjects[static_cast<size_t>(indexSpawn)].Get();
    if (zombie && !zombie->activeSelf()) {
      // Moved while still inactive, so it is never active at its previous place.
      zombie->transform().SetPosition(ground);
      zombie->SetActive(true);
      if (DamageManager* health = zombie->GetComponent<DamageManager>()) health->RestartZombie();
      spawnList.emplace_back(zombie);
      currentObject += 1;
    }
  }
  DrawIndex();
}

Vector3 EnemySpawner::DetectGround(Vector3 point) const {
  platform::RaycastHit hit;
  if (platform::Physics::Raycast(point, Vector3::Down(), hit, 1000)) return hit.point;
  return point;
}

void EnemySpawner::ObjectExistCheck() {
  int active = 0;
  for (const auto& entry : spawnList)
    if (GameObject* object = entry.Get(); object && object->activeSelf()) ++active;
  objectsNumber = active;
}

void EnemySpawner::Reflect(platform::Reflector<EnemySpawner>& r) {
  r.Field("enemyObjects", &EnemySpawner::enemyObjects)
      .Field("onActive", &EnemySpawner::onActive)
      .Field("timeSpawn", &EnemySpawner::timeSpawn)
      .Field("timeDelay", &EnemySpawner::timeDelay)
      .Field("spawnLevel", &EnemySpawner::spawnLevel)
      .Field("maxObject", &EnemySpawner::maxObject)
      .Field("isTutorial", &EnemySpawner::isTutorial)
      .Field("allObject", &EnemySpawner::allObject)
      .Field("currentObject", &EnemySpawner::currentObject)
      .Field("indexSpawn", &EnemySpawner::indexSpawn)
      .Field("objectsNumber", &EnemySpawner::objectsNumber)
      .Field("timetemp", &EnemySpawner::timetemp)
      .Field("spawnList", &EnemySpawner::spawnList)
      .Field("gameManager", &EnemySpawner::gameManager)
      .Op("CheckZombieCount", &EnemySpawner::CheckZombieCount)
      .Op("SpawnNewObject", &EnemySpawner::SpawnNewObject);
}

}  // namespace game
