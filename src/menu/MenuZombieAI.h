#pragma once
// A menu zombie: wanders on the navigation mesh from one random nearby point to
// the next, moans now and then, and stops when its health component dies.
// Decisions and moans count frames, like the game's zombies.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class NavMeshAgent;
}  // namespace platform

namespace game {

class MenuDamageManager;
class RagdollZombie;

class MenuZombieAI : public platform::Component {
  SKORRIN_COMPONENT(MenuZombieAI)
 public:
  platform::Vector3 targetPosition;
  int zombieType = 0;
  float animationSpeed = 1;
  std::vector<std::shared_ptr<const platform::AudioClip>> moanSound;
  int timethink = 0;
  int timeSound = 0;
  int state = 0;
  int tmpState = -1;
  float remainingDistance = 0;
  platform::Ref<platform::Animator> _anim;
  platform::Ref<platform::NavMeshAgent> _agent;
  platform::Ref<MenuDamageManager> damageManagerZombie;
  platform::Ref<platform::AudioSource> mainAudioSource;
  platform::Ref<RagdollZombie> ragdollZombie;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  /// A random state of the type's list (0 stands; 1 to 3 walk faster and faster).
  static int ZombieState(int typeOfZombie, bool idle);
  void FindSomething();
  void ResetState();
  void PlayMoan();

  static void Reflect(platform::Reflector<MenuZombieAI>& r);
};

}  // namespace game
