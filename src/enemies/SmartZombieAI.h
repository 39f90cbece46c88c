#pragma once
// The behaviour of every zombie: it wanders until it notices the player,
// chases along the navigation mesh, attacks within reach, eats the player's
// body after a death, and hammers at the nailed planks of a barricade that
// stands between it and the player. Type 10 irradiates the player at close
// range; type 12 throws a clump of dirt at the player's view.
//
// A state number (0..7) selects the animation and the agent's speed. Wander
// decisions and moans count frames, not seconds. The animation clips call
// ZombieHit, FootstepSound, CatchUpDirt, StartThrow and EndThrow at their
// moments. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class CanvasGroup;
class NavMeshAgent;
}  // namespace platform

namespace game {

class DamageManager;
class GameplayManager;
class PlankManager;
class PlankPlace;
class RagdollZombie;

class SmartZombieAI : public platform::Component {
  SKORRIN_COMPONENT(SmartZombieAI)
 public:
  using ClipList = std::vector<std::shared_ptr<const platform::AudioClip>>;

  platform::Vector3 targetPosition{};  // current navigation goal
  float findRadius = 10;               // notices the player at this distance or nearer
  float attackDistance = 2;            // base reach (times distanceDelta)
  float stopDistance = 30;             // a chase is lost at this distance or farther
  float damage = 5;
  int zombieType = 0;
  float animationSpeed = 1;
  ClipList moanSound;
  ClipList attackSound;
  float damageRadiation = 2;
  platform::Ref<platform::AudioSource> geigerAudioSource;  // required for type 10
  ClipList geigerSound;                                    // far, middle, near band
  platform::Ref<platform::AudioSource> secondAudioSource;  // optional: footsteps
  ClipList footstepSound;
  float damageThrow = 5;
  platform::Ref<platform::GameObject> dirtObject;  // clump template (type 12)
  platform::Ref<platform::GameObject> rightHand;   // holds the clump
  ClipList throwSound;
  ClipList laughtSound;

  float currentDamage = 5;
  float currentDamageRadiation = 2;
  float currentDamageThrow = 5;
  int timethink = 0;  // frames until the next wander decision
  int timeSound = 0;  // frames until the next moan
  int state = 0;
  int tmpState = -1;
  int stateAfterFind = 0;
  int geigerIndex = 0;
  int tmpGeigerIndex = 0;
  float distanceDelta = 1;
  float remainingDistance = 0;
  float deathTime = 0;
  float damageTime = 0;
  float dirtTime = 0;
  float throwTime = 0;
  float tempAnimationSpeed = 1;
  bool isHumanTarget = false;
  bool isDoorHit = false;
  bool isPlayerHit = false;
  bool isAttack = false;
  bool isEating = false;
  bool isThrowing = false;
  bool mirrorAttack = false;
  bool offColliderAfterDeath = false;
  bool isDirtScreen = false;
  bool isDirtThrow = false;
  platform::Ref<platform::GameObject> player;
  platform::Ref<platform::GameObject> newDirtObject;
  platform::Ref<PlankManager> plankManager;
  platform::Ref<PlankPlace> plankPlace;  // written by the barricade trigger
  bool needCheckPlank = false;           // written by the barricade trigger
  bool needResetPlank = false;
  platform::Ref<platform::Animator> _anim;
  platform::Ref<platform::NavMeshAgent> _agent;
  platform::Ref<DamageManager> damageManagerZombie;
  platform::Ref<DamageManager> damageManagerPlayer;
  platform::Ref<platform::AudioSource> mainAudioSource;
  platform::Ref<RagdollZombie> ragdollZombie;
  platform::Ref<platform::CanvasGroup> dirtScreen;
  platform::Ref<GameplayManager> gameManager;
  int barrierLayerMask = -65537;  // every layer but 16; -5 while attacking a barricade
  platform::Vector3 playerPosition{};

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

  /// The start routine: runs when first enabled and again when a spawner reuses the zombie.
  void StartRoutine();
  void Fire();
  void ZombieHit();
  void FootstepSound();
  void CatchUpDirt();
  void StartThrow();
  void EndThrow();
  int ZombieState(int typeOfZombie, bool idle);
  void ResetState();
  void PlayMoan();
  void FindSomething();
  void AnimationCheck();
  void ClownHit();
  void TurningToPoint(platform::Vector3 target, float speed);
  bool YawToward(platform::Vector3 target, platform::Quaternion& rotation) const;

  /// The geiger band at distance `d`: 0 far (10..15), 1 middle (5..10), 2 near (<5), -1 none.
  static int RadiationBand(float d);

  static void Reflect(platform::Reflector<SmartZombieAI>& r);

 private:
  bool started_ = false;
  void ApplyState();
  void Radiation(float distance, float deltaTime);
  void DirtThrow(float distance, float deltaTime);
  void HurtPlayer(float amount);
  float DistanceToPlayer() const;
  platform::Vector3 PlayerPosition() const;
  bool PlayerDead() const;
};

}  // namespace game
