#pragma once
// The launched rocket or launcher shell: pushed once along its forward axis
// when created, turned along its flight every physics step, and exploding at
// its first contact with the explosion effect of the surface it hit. It
// explodes only once, even when two contacts arrive before it is freed.
// Destroyed `despawnTime` seconds after launch if it never hit anything.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "weapons/Explosion.h"

namespace platform {
class Rigidbody;
}

namespace game {

class ProjectileScript : public platform::Component {
  SKORRIN_COMPONENT(ProjectileScript)
 public:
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
  float force = 5000;       // launch force
  float despawnTime = 30;   // seconds
  float radius = 50;
  float power = 250;        // push force
  int damage = 100;
  platform::Ref<DamageManager> damageManager;  // the last zombie hit

  /// What the look-ahead of a fast projectile meets: all but the trigger layer
  /// 2 and the layers 12 and 16 that the weapons never hit.
  static constexpr uint32_t SweepLayers = 0xFFFEEFFBu;

  void OnCreate() override;
  void OnFixedUpdate() override;
  void OnCollisionEnter(platform::Collision& collision) override;

  /// The surface whose explosion a contact with `tag` shows (None: unknown tag).
  ExplosionSurface SurfaceOf(const std::string& tag) const;
  const platform::Ref<platform::GameObject>& TemplateOf(ExplosionSurface surface) const;
  bool exploded() const { return exploded_; }

  static void Reflect(platform::Reflector<ProjectileScript>& r);

 private:
  platform::Sequence Despawn();
  platform::Ref<platform::Rigidbody> body_;
  bool exploded_ = false;
};

}  // namespace game
