#pragma once
// The menu zombies' reduced health component: 100 HP, dies on the frame after
// its HP reaches 0, then lies as a ragdoll thrown by the death impulse that
// the hitter wrote (a tap's push or an explosion).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class RagdollZombie;

class MenuDamageManager : public platform::Component {
  SKORRIN_COMPONENT(MenuDamageManager)
 public:
  int HP = 100;
  std::vector<std::shared_ptr<const platform::AudioClip>> deadSound;
  bool isDead = false;
  platform::Ref<RagdollZombie> ragdollZombie;
  platform::Ref<platform::AudioSource> mainAudioSource;
  // The death impulse, written by whoever hits.
  platform::Vector3 damageForce;
  bool damageExplosion = false;
  float explosionForce = 0;
  platform::Vector3 explosionPosition;
  float explosionRadius = 0;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void ApplyDamage(int damage);
  void Dead();

  static void Reflect(platform::Reflector<MenuDamageManager>& r);
};

}  // namespace game
