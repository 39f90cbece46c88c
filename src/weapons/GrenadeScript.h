#pragma once
// The thrown hand grenade and its smoke and flash variants. Thrown with a
// force drawn between `minimumForce` and `maximumForce` and a spin; a bounce
// plays the clip of the surface it met. After `grenadeTimer` seconds it
// explodes with the effect of the ground below it (a flash grenade also
// blinds the player inside the radius); a smoke grenade instead smokes for a
// while and then vanishes.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "weapons/Explosion.h"

namespace platform {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Rigidbody;
}  // namespace platform

namespace game {

using GrenadeClips = std::vector<std::shared_ptr<const platform::AudioClip>>;

class GrenadeScript : public platform::Component {
  SKORRIN_COMPONENT(GrenadeScript)
 public:
  float grenadeTimer = 5;
  platform::Ref<platform::GameObject> explosionMetalTemplate;
  platform::Ref<platform::GameObject> explosionConcreteTemplate;
  platform::Ref<platform::GameObject> explosionDirtTemplate;
  platform::Ref<platform::GameObject> explosionWoodTemplate;
  platform::Ref<platform::GameObject> explosionEnemyTemplate;
  std::string metalImpactStaticTag = "Metal (Static)";
  std::string metalImpactTag = "Metal";
  std::string woodImpactStaticTag = "Wood (Static)";
  std::string woodImpactTag = "Wood";
  std::string concreteImpactStaticTag = "Concrete (Static)";
  std::string concreteImpactTag = "Concrete";
  std::string dirtImpactStaticTag = "Dirt (Static)";
  std::string dirtImpactTag = "Dirt";
  std::string enemyImpactTag = "Enemy";
  float radius = 25;
  float power = 350;
  int damage = 100;
  float minimumForce = 350;
  float maximumForce = 850;
  float throwForce = 0;  // drawn at creation
  bool isSmokeGrenade = false;
  float startSmokeTime = 0.5f;
  float stopSmokeTime = 12;
  float destroyTimer = 4;
  platform::Ref<platform::ParticleSystem> smokeParticles;
  bool isFlashbang = false;
  platform::Ref<platform::AudioSource> audioSource;
  std::string groundTag;  // the ground's tag below the grenade at the explosion
  platform::Ref<DamageManager> damageManager;
  GrenadeClips impactConcreteSound;
  GrenadeClips impactWoodSound;
  GrenadeClips impactDirtSound;

  /// The fastest spin a grenade keeps, radians per second: the throw's torque
  /// would otherwise turn a light ball thousands of times a second.
  static constexpr float MaxSpin = 7;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnCollisionEnter(platform::Collision& collision) override;

  /// The surface of a ground tag ("Untagged" is concrete; None: unknown).
  ExplosionSurface SurfaceOf(const std::string& tag) const;
  const platform::Ref<platform::GameObject>& TemplateOf(ExplosionSurface surface) const;
  bool exploded() const { return exploded_; }

  static void Reflect(platform::Reflector<GrenadeScript>& r);

 private:
  platform::Sequence ExplosionTimer();
  platform::Sequence SmokeTimer();
  void ExplodeNow();
  platform::Ref<platform::Rigidbody> body_;
  bool exploded_ = false;
};

}  // namespace game
