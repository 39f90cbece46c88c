/*
 * Handles what happens when the player touches a pickup, and removes objects that are no longer
 * needed. Money and upgrade pickups follow the same path: the trigger checks for the player, plays
 * the shared sound, grants the reward with a floating text, and retires the object through
 * TakePickup. The number of details collected so far is kept in the preferences and decides which
 * upgrade the next one goes to. Two small components destroy their own object, one by distance and
 * visibility, the other after a set time.
 */
#include "loot/Pickups.h"

#include <string>

#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "upgrades/SkinManager.h"

namespace game {

namespace Prefs = platform::Prefs;
using platform::GameObject;

namespace {

// The sound belongs to a separate scene object, so switching off the pickup does not cut it short.
platform::AudioSource* PickUpSource() {
  GameObject* object = platform::World::Current().Find("PickUpItem");
  return object ? object->GetComponent<platform::AudioSource>() : nullptr;
}

}  // namespace

void PlayPickUpSound() {
  if (platform::AudioSource* source = PickUpSource()) source->Play();
}

void TakePickup(GameObject& pickup) {
  // Switching off comes before the delayed destruction: the pickup disappears at once, cannot be
  // touched again, and a LootLastTime on it records the take now instead of two seconds later.
  pickup.SetActive(false);
  platform::World::Current().Destroy(pickup, 2);
}

GameObject* SpawnFloatingText(GameObject* templ, const char* marker, const std::string& text) {
  platform::World& world = platform::World::Current();
  GameObject* canvas = world.Find("Canvas");
  GameObject* position = world.Find(marker);
  // A missing piece costs only the text: the result is null, and the warning is logged once per
  // marker.
  if (!templ || !canvas || !position) {
    if (platform::Log::Once(std::string("Pickups.text.") + marker))
      platform::Log::Warn("Pickups: no floating-text template, \"Canvas\" or \"", marker, "\"");
    return nullptr;
  }
  platform::Vector3 at = position->transform().position();
  // Shifts each text by up to half a unit both ways, so that several in a row do not cover one
  // another exactly.
  at.x += platform::Random::Range(-0.5f, 0.5f);
  at.y += platform::Random::Range(-0.5f, 0.5f);
  GameObject& made = world.Instantiate(*templ, at, canvas->transform().rotation(), canvas);
  // A new widget takes its place from its rectangle at its first layout, so
  // the spot goes there too (the template is anchored at the canvas centre).
  if (auto* rect = made.GetComponent<platform::UiRect>()) {
    // The spot is in world space, while the rectangle needs it relative to the canvas.
    const platform::Vector3 local = canvas->transform().InverseTransformPoint(at);
    rect->anchoredPosition = {local.x, local.y};
  }
  if (auto* line = made.GetComponent<platform::Text>()) line->text = text;
  return &made;
}

// --- money -----------------------------------------------------------------------------

void MoneyLoot::OnStart() {
  audioSource = PickUpSource();
  gameManager = platform::World::Current().FindObjectOfType<GameplayManager>();
}

int MoneyLoot::AddMoney() {
  const int level = gameManager ? gameManager->currentLevel : 0;
  // Each level adds 100 and the random part moves the sum by up to 100: a moneyCount of 200 on
  // level 3 gives roughly 400 to 600. Without a manager the level counts as 0.
  const int amount = moneyCount + level * 100 + platform::Random::Range(-100, 100);
  if (gameManager) gameManager->AddMoney(amount);
  cloneText = SpawnFloatingText(addMoneyText.Get(), "AddPosition", "+" + std::to_string(amount) + "$");
  return amount;
}

void MoneyLoot::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (audioSource) audioSource->Play();
  AddMoney();
  TakePickup(gameObject());
}

void MoneyLoot::Reflect(platform::Reflector<MoneyLoot>& r) {
  r.Field("addMoneyText", &MoneyLoot::addMoneyText)
      .Field("moneyCount", &MoneyLoot::moneyCount)
      .Field("audioSource", &MoneyLoot::audioSource)
      .Field("gameManager", &MoneyLoot::gameManager)
      .Op("AddMoney", &MoneyLoot::AddMoney);
}

// --- upgrade details ---------------------------------------------------------------------

void WeaponLoot::OnStart() {
  audioSource = PickUpSource();
  platform::World& world = platform::World::Current();
  gameManager = world.FindObjectOfType<GameplayManager>();
  skinManager = world.FindObjectOfType<SkinManager>();
}

void WeaponLoot::AddSkinCollect() {
  // Counts the details picked up so far. Every path below stores n + 1, even when the detail is
  // dropped or turned into money.
  const int n = Prefs::GetInt(PrefKeys::SkinsCountCollected, 0);
  SkinManager* skins = skinManager.Get();
  // Only the first weapon's first upgrade is checked here, because the early details go to it
  // without a draw.
  if (!skins || skins->weaponSkins.empty() || skins->weaponSkins[0].skins.empty()) {
    if (platform::Log::Once("WeaponLoot.noSkins"))
      platform::Log::Warn("WeaponLoot: no upgrades to give the detail to; it is dropped");
    Prefs::SetInt(PrefKeys::SkinsCountCollected, n + 1);
    return;
  }
  // Only the very first detail switches the tutorial flag on.
  if (n == 0 && gameManager) gameManager->isSkinTutorial = true;

  int weapon = 0, skin = 0;
  // The first six details (n from 0 to 5) all go to weapon 0, skin 0; the random choice begins
  // with the seventh.
  if (n >= 6) {
    // This has to come before the draw: with every upgrade complete, the loop below would never
    // find one to accept.
    if (!skins->AnySkinToCollect()) {
      // Every upgrade is complete: the detail is worth money instead.
      if (gameManager) gameManager->AddMoney(moneyInstead);
      Prefs::SetInt(PrefKeys::SkinsCountCollected, n + 1);
      cloneText = SpawnFloatingText(addLootText.Get(), "AddLootPosition", "+" + std::to_string(moneyInstead) + "$");
      return;
    }
    const int weapons = static_cast<int>(skins->weaponSkins.size());
    // Draws again until the pair is an upgrade still incomplete. The loop condition tests for a
    // weapon without skins first, so CheckSkinCollected is not asked about a skin that does not
    // exist.
    do {
      weapon = platform::Random::Range(0, weapons);
      skin = platform::Random::Range(0, static_cast<int>(skins->weaponSkins[static_cast<size_t>(weapon)].skins.size()));
    } while (skins->weaponSkins[static_cast<size_t>(weapon)].skins.empty() || skins->CheckSkinCollected(weapon, skin));
  }

  skins->AddCollectDetail(weapon, skin);
  Prefs::SetInt(PrefKeys::SkinsCountCollected, n + 1);
  // Read after the detail is added, so the text shows the new count: a third detail of ten reads
  // "3 / 10".
  const SkinManager::Skin& got = skins->weaponSkins[static_cast<size_t>(weapon)].skins[static_cast<size_t>(skin)];
  cloneText = SpawnFloatingText(addLootText.Get(), "AddLootPosition",
                                got.name + "\n" + std::to_string(got.collectDetails) + " / " + std::to_string(got.priceCollect));
}

void WeaponLoot::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (audioSource) audioSource->Play();
  // The reward and its text come before TakePickup, while this object is still active.
  AddSkinCollect();
  TakePickup(gameObject());
}

void WeaponLoot::Reflect(platform::Reflector<WeaponLoot>& r) {
  r.Field("addLootText", &WeaponLoot::addLootText)
      .Field("audioSource", &WeaponLoot::audioSource)
      .Field("gameManager", &WeaponLoot::gameManager)
      .Field("skinManager", &WeaponLoot::skinManager)
      .Field("moneyInstead", &WeaponLoot::moneyInstead)
      .Op("AddSkinCollect", &WeaponLoot::AddSkinCollect);
}

// --- clean-up ----------------------------------------------------------------------------

void DestroyObjects::OnStart() {
  player = platform::World::Current().FindWithTag("Player");
  render = gameObject().GetComponentInChildren<platform::Renderer>();
}

void DestroyObjects::OnUpdate() {
  GameObject* target = player.Get();
  // With no player to measure from, the object stays.
  if (!target) return;
  const bool seen = render && render->isVisible();
  // Both conditions must hold: a visible object stays at any distance, and an unseen one stays
  // within 30 units. An object without a renderer counts as unseen.
  if (!seen && platform::Vector3::Distance(transform().position(), target->transform().position()) > 30)
    platform::World::Current().Destroy(gameObject());
}

void DestroyObjects::Reflect(platform::Reflector<DestroyObjects>& r) {
  r.Field("player", &DestroyObjects::player).Field("render", &DestroyObjects::render);
}

// The time runs from the component's start, and nothing here cancels it.
void DestroyTimer::OnStart() { platform::World::Current().Destroy(gameObject(), time); }

void DestroyTimer::Reflect(platform::Reflector<DestroyTimer>& r) { r.Field("time", &DestroyTimer::time); }

}  // namespace game
