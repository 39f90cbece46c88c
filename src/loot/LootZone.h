#pragma once
// A loot zone inside a secret room: once the room is opened and six hours of
// wall-clock time have passed since loot was last taken from it, the zone
// drops its loot at random spots on the floor, each after a spawn effect, and
// shows an aura. The moment of the last take is stored as a date code under
// "TimeLastLoot" + the room's number; until the cool-down is over a countdown
// ("05:59:59") stands over the zone. `LootLastTime`, on every loot template,
// stores that moment when its dropped copy is taken or removed.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/store/DateCode.h"

namespace platform {
class TextMesh;
}

namespace game {

class GameplayManager;
class SecretsOpen;

class LootZone : public platform::Component {
  SKORRIN_COMPONENT(LootZone)
 public:
  int countLoot = 0;
  platform::Ref<platform::TextMesh> timerText;
  platform::Ref<SecretsOpen> secret;
  platform::Ref<platform::GameObject> auraLootSpawn;
  std::vector<platform::Ref<platform::GameObject>> lootTemplates;
  platform::Ref<platform::GameObject> spawnEffect;
  int timerSpawn = 2;
  bool isTimerStart = false;
  bool isLootActive = false;
  int lootDelaySeconds = 21600;
  int indexSpawn = 0;
  std::vector<int> usedIndexSpawn;
  double lootTimer = 0;
  platform::Ref<GameplayManager> gameManager;
  platform::TimeSpan deltaDate;
  double seconds = 0;

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

  void ActivateTimer();
  void ActivateLoot();
  platform::Sequence StartTimer(double timer);
  platform::Sequence SpawnNewObjects();
  /// The floor under `position` (a ray 1000 units down), or `position` itself.
  platform::Vector3 DetectGround(platform::Vector3 position) const;

  /// "HH:MM:SS" of whole seconds.
  static std::string FormatCountdown(double seconds);
  /// The stored time of the room's last take; a missing or damaged value
  /// counts as 1970-01-01 (and is rewritten so).
  static platform::DateTime StoredTime(int secretID);
  /// Stores now as the room's last take.
  static void StoreNow(int secretID);

  static void Reflect(platform::Reflector<LootZone>& r);

 private:
  int SecretID() const;
  void MeasureElapsed();
  int DrawTemplate();
  bool LootStillLies() const;

  /// The objects of the current cycle, so that a zone enabled again (the
  /// player back in its level) does not drop a second set beside them.
  std::vector<platform::Ref<platform::GameObject>> dropped_;
};

class LootLastTime : public platform::Component {
  SKORRIN_COMPONENT(LootLastTime)
 public:
  int secretID = 0;
  platform::Ref<LootZone> lootZone;

  void OnDisable() override;

  static void Reflect(platform::Reflector<LootLastTime>& r);
};

}  // namespace game
