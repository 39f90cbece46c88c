/*
 * Runs a repeating loot cycle from a stored wall-clock time, so the cool-down also passes while
 * the game is closed. ActivateTimer either starts the countdown or opens the way for a drop;
 * OnUpdate waits for that and for the opened room, then ActivateLoot starts the spawning sequence.
 * When a dropped piece is disabled, LootLastTime stores the time and calls ActivateTimer again,
 * which closes the loop. The flags isTimerStart and isLootActive keep a second countdown or a
 * second drop from starting beside the first.
 */
#include "loot/LootZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "loot/SecretsOpen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/render/TextMesh.h"
#include "platform/store/PrefStore.h"

namespace game {

namespace Prefs = platform::Prefs;
using platform::DateTime;

// --- the stored time -----------------------------------------------------------------------

DateTime LootZone::StoredTime(int secretID) {
  const std::string key = PrefKeys::TimeLastLoot(secretID);
  if (Prefs::Exists(key)) {
    // Text that does not parse falls through to the rewrite below, so the next read finds a valid
    // date.
    if (auto time = DateTime::FromBinaryText(Prefs::GetString(key))) return *time;
    if (platform::Log::Once("LootZone.damaged." + key))
      platform::Log::Warn("LootZone: the stored \"", key, "\" is not a date; it counts as 1970");
  }
  Prefs::SetString(key, DateTime::UnixEpoch().ToBinaryText());
  return DateTime::UnixEpoch();
}

void LootZone::StoreNow(int secretID) {
  Prefs::SetString(PrefKeys::TimeLastLoot(secretID), platform::Device::LocalNow().ToBinaryText());
}

std::string LootZone::FormatCountdown(double seconds) {
  // To the millisecond first, then whole seconds: a countdown started a
  // moment after the take still reads 05:59:59.
  const long millis = std::max(0L, std::lround(seconds * 1000));
  // Example: 21598.9997 seconds becomes 21598999.7 ms, rounds to 21599000 and gives 21599 whole
  // seconds, shown as 05:59:59; cutting the fraction directly would show 05:59:58. Negative input
  // shows 00:00:00.
  const long total = millis / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", total / 3600, (total / 60) % 60, total % 60);
  return text;
}

// Zones without a room all use number 0 and so share one stored time.
int LootZone::SecretID() const { return secret ? secret->secretID : 0; }

// Refreshes the members deltaDate and seconds, which the callers compare with the delay. For a
// room never looted the span runs from 1970, far beyond the default delay.
void LootZone::MeasureElapsed() {
  deltaDate = platform::Device::LocalNow() - StoredTime(SecretID());
  seconds = deltaDate.TotalSeconds();
}

// --- life cycle ----------------------------------------------------------------------------

void LootZone::OnCreate() { gameManager = platform::World::Current().FindObjectOfType<GameplayManager>(); }

void LootZone::OnEnable() {
  StoredTime(SecretID());  // creates the 1970 value for a room never looted
  // If the flag were still set from an earlier enabling, ActivateTimer would not start a
  // countdown.
  isTimerStart = false;
  ActivateTimer();
}

void LootZone::OnUpdate() {
  // The countdown subtracts a second before it waits, so lootTimer runs ahead of the clock. This
  // test is therefore only a first gate: ActivateLoot measures again and refuses until the delay
  // has passed, and later frames keep trying.
  if (lootTimer < 1 && !isLootActive && secret && secret->isOpened) {
    isTimerStart = false;
    if (timerText) timerText->text.clear();
    ActivateLoot();
  }
}

void LootZone::ActivateTimer() {
  MeasureElapsed();
  if (seconds < lootDelaySeconds) {
    // The countdown covers only what is left: with the default 21600 and 600 seconds elapsed it
    // starts from 21000. Taking another piece while it runs does not start a second one.
    if (!isTimerStart) StartSequence(StartTimer(lootDelaySeconds - seconds));
    if (auraLootSpawn) auraLootSpawn->SetActive(false);
    // Emptying the list makes every template available again for the next drop.
    usedIndexSpawn.clear();
  } else {
    // Zero passes the gate in OnUpdate, so the drop follows as soon as the room is open and
    // isLootActive is false.
    lootTimer = 0;
    // Loot of this cycle still lying there (the zone was switched off and on
    // again with its level) keeps the cycle; otherwise the next one is due.
    if (!LootStillLies()) isLootActive = false;
    if (timerText) timerText->text.clear();
  }
}

// Looks at each piece's own active flag, so a taken piece that is switched off but not yet
// destroyed no longer counts.
bool LootZone::LootStillLies() const {
  for (const auto& ref : dropped_)
    if (const platform::GameObject* object = ref.Get(); object && object->activeSelf()) return true;
  return false;
}

void LootZone::ActivateLoot() {
  MeasureElapsed();
  if (isLootActive || seconds < lootDelaySeconds) return;
  StartSequence(SpawnNewObjects());
  if (auraLootSpawn) auraLootSpawn->SetActive(true);
  // Set at once, although the first piece appears only after the delay in SpawnNewObjects;
  // otherwise the following frames would start more drops.
  isLootActive = true;
  if (timerText) timerText->text.clear();
}

platform::Sequence LootZone::StartTimer(double timer) {
  if (isTimerStart) co_return;
  isTimerStart = true;
  // Ends the current loot cycle, so that OnUpdate may drop again when the countdown is over.
  isLootActive = false;
  while (timer > 0) {
    timer -= 1;
    lootTimer = timer;
    if (timerText) timerText->text = FormatCountdown(timer);
    co_await platform::Seconds(1);
  }
}

int LootZone::DrawTemplate() {
  const int count = static_cast<int>(lootTemplates.size());
  // Unique templates while some are unused; beyond the template count repeats
  // are allowed, so the draw always ends.
  const int unique = std::min(countLoot, count);
  // With countLoot 5 and three templates, the first three draws are all different and the other
  // two may repeat. The list stays shorter than the template count here, so the loop has a free
  // index to find. The caller must rule out an empty template list.
  if (static_cast<int>(usedIndexSpawn.size()) < unique) {
    int index = 0;
    do {
      index = platform::Random::Range(0, count);
    } while (std::find(usedIndexSpawn.begin(), usedIndexSpawn.end(), index) != usedIndexSpawn.end());
    usedIndexSpawn.push_back(index);
    return index;
  }
  return platform::Random::Range(0, count);
}

platform::Sequence LootZone::SpawnNewObjects() {
  // With timerSpawn 2 and three usable templates the pieces appear after about 2.5, 3 and 3.5
  // seconds, because each waits another half second behind its effect.
  co_await platform::Seconds(timerSpawn);
  if (lootTemplates.empty()) {
    if (platform::Log::Once("LootZone.templates." + gameObject().name()))
      platform::Log::Warn("LootZone ", gameObject().name(), ": no loot templates");
    co_return;
  }
  // Forgets the previous cycle's pieces, so LootStillLies judges only this drop.
  dropped_.clear();
  for (int i = 0; i < countLoot; ++i) {
    const platform::Transform& zone = transform();
    const platform::Vector3 scale = zone.localScale();
    platform::Vector3 spot = zone.position();
    // The zone's scale serves as its floor size: at x = 10 with scale 4 the spots lie between 8
    // and 12. The offsets follow the world axes, whatever the zone's rotation.
    spot.x += platform::Random::Range(-scale.x / 2, scale.x / 2);
    spot.z += platform::Random::Range(-scale.z / 2, scale.z / 2);
    spot = DetectGround(spot);

    indexSpawn = DrawTemplate();
    platform::GameObject* templ = lootTemplates[static_cast<size_t>(indexSpawn)].Get();
    // An empty template slot uses up its turn, so fewer than countLoot pieces may appear.
    if (!templ) continue;
    // The room number and the zone go onto the template before it is instantiated, because it is
    // the dropped piece that later reports the take.
    if (auto* last = templ->GetComponent<LootLastTime>()) {
      last->secretID = SecretID();
      last->lootZone = this;
    }
    platform::World& world = platform::World::Current();
    if (spawnEffect) world.Instantiate(*spawnEffect, spot, zone.rotation());
    co_await platform::Seconds(0.5);
    // The template may have gone with the scene in the meantime.
    if (platform::GameObject* still = lootTemplates[static_cast<size_t>(indexSpawn)].Get())
      dropped_.emplace_back(&world.Instantiate(*still, spot, transform().rotation()));
  }
}

platform::Vector3 LootZone::DetectGround(platform::Vector3 position) const {
  platform::RaycastHit hit;
  if (platform::Physics::Raycast(position, {0, -1, 0}, hit, 1000)) return hit.point;
  return position;
}

void LootZone::Reflect(platform::Reflector<LootZone>& r) {
  r.Field("countLoot", &LootZone::countLoot)
      .Field("timerText", &LootZone::timerText)
      .Field("secret", &LootZone::secret)
      .Field("auraLootSpawn", &LootZone::auraLootSpawn)
      .Field("lootTemplates", &LootZone::lootTemplates)
      .Field("spawnEffect", &LootZone::spawnEffect)
      .Field("timerSpawn", &LootZone::timerSpawn)
      .Field("isTimerStart", &LootZone::isTimerStart)
      .Field("isLootActive", &LootZone::isLootActive)
      .Field("lootDelaySeconds", &LootZone::lootDelaySeconds)
      .Field("indexSpawn", &LootZone::indexSpawn)
      .Field("usedIndexSpawn", &LootZone::usedIndexSpawn)
      .Field("lootTimer", &LootZone::lootTimer)
      .Field("seconds", &LootZone::seconds)
      .Op("ActivateTimer", &LootZone::ActivateTimer)
      .Op("ActivateLoot", &LootZone::ActivateLoot);
}

// --- the take --------------------------------------------------------------------------

void LootLastTime::OnDisable() {
  // The time is stored first because ActivateTimer measures from it; in the other order the old
  // time would still count as expired and no countdown would start.
  LootZone::StoreNow(secretID);
  if (LootZone* zone = lootZone.Get()) zone->ActivateTimer();
}

void LootLastTime::Reflect(platform::Reflector<LootLastTime>& r) {
  r.Field("secretID", &LootLastTime::secretID).Field("lootZone", &LootLastTime::lootZone);
}

}  // namespace game
