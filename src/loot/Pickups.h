#pragma once
// Pickups dropped by loot zones: money and upgrade details (the first-aid kit
// is MedicBagLoot). When the player walks in, the pickup plays the shared
// "PickUpItem" sound, grants its reward with a floating text, switches its
// object off at once (which tells the loot zone) and destroys it 2 s later.
// Also two clean-up components: DestroyObjects (gone once out of view and far
// from the player) and DestroyTimer (gone after `time` seconds).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
class Collider;
class Renderer;
}  // namespace platform

namespace game {

class GameplayManager;
class SkinManager;

/// Plays the scene's shared pickup sound (the source on "PickUpItem"), if any.
void PlayPickUpSound();
/// Switches the pickup off now and destroys it 2 seconds later.
void TakePickup(platform::GameObject& pickup);
/// A floating text from `templ` under "Canvas" at `marker` plus a random
/// offset in [-0.5, 0.5]; null (logged once) when a piece is missing.
platform::GameObject* SpawnFloatingText(platform::GameObject* templ, const char* marker, const std::string& text);

class MoneyLoot : public platform::Component {
  SKORRIN_COMPONENT(MoneyLoot)
 public:
  platform::Ref<platform::GameObject> addMoneyText;
  int moneyCount = 400;
  platform::Ref<platform::AudioSource> audioSource;
  platform::Ref<GameplayManager> gameManager;
  platform::Ref<platform::GameObject> cloneText;

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;
  /// Grants the money; returns the amount.
  int AddMoney();

  static void Reflect(platform::Reflector<MoneyLoot>& r);
};

class WeaponLoot : public platform::Component {
  SKORRIN_COMPONENT(WeaponLoot)
 public:
  platform::Ref<platform::GameObject> addLootText;
  platform::Ref<platform::AudioSource> audioSource;
  platform::Ref<GameplayManager> gameManager;
  platform::Ref<SkinManager> skinManager;
  platform::Ref<platform::GameObject> cloneText;
  /// Money granted instead of a detail once every upgrade is complete.
  int moneyInstead = 400;

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void AddSkinCollect();

  static void Reflect(platform::Reflector<WeaponLoot>& r);
};

class DestroyObjects : public platform::Component {
  SKORRIN_COMPONENT(DestroyObjects)
 public:
  platform::Ref<platform::GameObject> player;
  platform::Ref<platform::Renderer> render;

  void OnStart() override;
  void OnUpdate() override;

  static void Reflect(platform::Reflector<DestroyObjects>& r);
};

class DestroyTimer : public platform::Component {
  SKORRIN_COMPONENT(DestroyTimer)
 public:
  int time = 2;

  void OnStart() override;

  static void Reflect(platform::Reflector<DestroyTimer>& r);
};

}  // namespace game
