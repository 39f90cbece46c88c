#pragma once
// The one health component of the game scene: on the player (`isPlayer`) and
// on the root of every zombie. It subtracts damage, heals the player, shows
// the player's red overlay, medic arrow and health bar, and finds death on its
// per-frame step: for the player the tipping, sinking camera and the
// game-over sequence; for a zombie the ragdoll fall with the impulse of its
// last hit, a death sound, the kill reward and a floating "+N$" text.
//
// Zombies are pooled: a spawner re-activates a deactivated zombie and calls
// RestartZombie, which computes its health and reward afresh. Every reference
// is a Ref (the scene may lose the object). Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class AudioClip;
class AudioSource;
class CanvasGroup;
class CharacterController;
class Collider;
class FirstPersonController;
class Material;
class Renderer;
class UiRect;
}  // namespace platform

namespace game {

class GameplayManager;
class GUIManager;
class RagdollZombie;
class SmartZombieAI;

using ClipList = std::vector<std::shared_ptr<const platform::AudioClip>>;

class DamageManager : public platform::Component {
  SKORRIN_COMPONENT(DamageManager)
 public:
  float HP = 100;                  // base health (player or zombie kind)
  float currentHP = 0;             // may go below 0 until the next step clamps it
  float currentHealthPoint = 0;    // health computed at start
  platform::Ref<platform::UiRect> barHP;  // optional bar fill; its width follows the health
  platform::Ref<platform::UiRect> barBG;  // optional bar background: the full-health width
  bool isPlayer = false;
  ClipList healSound;
  int money = 10;         // base kill reward
  int currentMoney = 10;  // kill reward computed at start
  int zombieLevel = 1;    // zombie kind 1..3
  /// Floating text shown at a kill (a FlyText template).
  platform::Ref<platform::GameObject> addMoneyText;
  ClipList deadSound;
  std::shared_ptr<platform::Material> defaultMaterial;
  std::shared_ptr<platform::Material> burntMaterial;
  bool isDead = false;
  float maxHP = 0;   // health at start: upper bound of healing, 100 % of the bar
  float tempHP = 0;  // health at the last bar update

  // --- death-impulse record: written by whoever hits a zombie; the last writer
  // before death decides how the ragdoll falls.
  platform::Vector3 damageForce{};  // impulse of the last non-explosive hit
  bool damageExplosion = false;     // the last hit was an explosion
  float explosionForce = 0;
  platform::Vector3 explosionPosition{};
  float explosionRadius = 0;
  bool isBurnt = false;  // the last hit was fire: burnt material at death

  bool shown = false;          // the game-over sequence has been started (player)
  bool showArrow = false;      // the medic arrow is shown (player)
  bool changePosition = true;  // the camera-drop start height is still to be recorded
  float tempPosition = 0;      // local height when the death drop began

  platform::Ref<GameplayManager> gameManager;
  platform::Ref<platform::CanvasGroup> redScreen;   // "RedScreen" (player)
  platform::Ref<platform::CanvasGroup> arrowMedic;  // "ArrowMedic" (player)
  platform::Ref<platform::GameObject> player;       // the object tagged "Player" (zombie)
  platform::Ref<SmartZombieAI> _ai;
  platform::Ref<platform::CharacterController> _character;
  platform::Ref<platform::FirstPersonController> _controller;
  /// The player's body collider (scene, optional): switched on at death, when
  /// the capsule goes off, so that the zombies' attack rays find the body.
  platform::Ref<platform::Collider> deadBody;
  platform::Ref<RagdollZombie> ragdollZombie;
  platform::Ref<platform::Renderer> render;  // first renderer among the children (visibility)
  platform::Ref<platform::AudioSource> mainAudioSource;
  platform::Ref<GUIManager> guiManager;
  /// The zombie's body: the child bearing the zombie's own name, whose mesh
  /// renderers take the default or the burnt material.
  platform::Ref<platform::GameObject> zombieSkin;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  /// Subtracts `damage`; ignored at zero health or below. A hit zombie turns on the player.
  void ApplyDamage(float damage);
  /// Adds health up to maxHP; false (and nothing changes) when dead or full.
  bool HealPlayer(int healthPoint);
  /// A pooled zombie comes back: health, reward and materials afresh, then its behaviour's start.
  void RestartZombie();
  /// Called by the per-frame step at zero health; acts once.
  void Dead();
  /// The kill reward and the floating money text.
  void AfterDead();

  /// The zombie kind's index into GameplayManager::zombiesCount, or -1 outside 1..3.
  int KindIndex() const;

  static void Reflect(platform::Reflector<DamageManager>& r);

 private:
  void StartStep();
  void PlayerStep(float deltaTime);
  void SetSkinMaterial(const std::shared_ptr<platform::Material>& material);
};

}  // namespace game
