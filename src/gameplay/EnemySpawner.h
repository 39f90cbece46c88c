#pragma once
// A spawn point of a fighting level. It owns a fixed set of zombie objects
// placed in the scene inactive and, while the wave cycle switches it on, brings
// one back every `timeSpawn` seconds at a random point of its area on the
// ground, never more alive of its kind than the wave still has to kill.
//
// In a scene without a gameplay manager (the development range) there is no
// count to keep to: maxObject and allObject alone bound the spawns.
//
// The spawn area is the rectangle of the object's position and its horizontal
// local scale. Zombie objects are held as Refs: a destroyed one stops the
// spawner once it is the chosen one. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace game {

class GameplayManager;

class EnemySpawner : public platform::Component {
  SKORRIN_COMPONENT(EnemySpawner)
 public:
  std::vector<platform::Ref<platform::GameObject>> enemyObjects;  // all of one kind
  bool onActive = true;   // switched by the gameplay manager
  float timeSpawn = 3;    // seconds between two spawns
  float timeDelay = 0;    // extra seconds before the first spawn only
  int spawnLevel = 1;     // zombie kind 1..3
  int maxObject = 10;     // most spawned entries active at once
  bool isTutorial = false;
  int allObject = 0;      // 1 or more: most spawns in the spawner's life; 0: no limit
  int currentObject = 0;  // spawns made so far
  int indexSpawn = 0;     // the zombie object to use next
  int objectsNumber = 0;  // entries of spawnList whose object is active
  double timetemp = 0;    // time of the last spawn (or of the start)
  /// One entry per spawn; an object spawned several times is listed several times.
  std::vector<platform::Ref<platform::GameObject>> spawnList;
  platform::Ref<GameplayManager> gameManager;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  /// Living zombies (active, tagged "Enemy", health not dead) of this kind.
  int CheckZombieCount(int zombieLevel) const;
  void SpawnNewObject();
  /// The ground below `point` (a ray straight down up to 1000 units), or the point itself.
  platform::Vector3 DetectGround(platform::Vector3 point) const;
  void ObjectExistCheck();

  static void Reflect(platform::Reflector<EnemySpawner>& r);

 private:
  void DrawIndex();
  bool indexPending_ = false;  // started switched off: the first index is drawn once on
};

}  // namespace game
