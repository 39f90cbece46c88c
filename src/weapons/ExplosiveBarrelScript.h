#pragma once
// An explosive barrel. Anything that hits it sets `explode`; after a random
// delay between `minTime` and `maxTime` it leaves a wreck from the pool
// `destroyedBarrelPool`, explodes (setting off barrels and gas tanks within
// the radius on later frames), shows a blast from `explosionPool` and is
// destroyed. Setting the flag again while it waits changes nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace game {

class DamageManager;
class MenuDamageManager;

class ExplosiveBarrelScript : public platform::Component {
  SKORRIN_COMPONENT(ExplosiveBarrelScript)
 public:
  float randomTime = 0;
  bool routineStarted = false;
  bool explode = false;  // set by anything that hits the barrel
  bool menu = false;     // the barrel stands in the main menu's scene
  std::string explosionPool = "ExplosionPool";
  std::string destroyedBarrelPool = "BarrelWreckPool";
  float minTime = 0.05f;
  float maxTime = 0.25f;
  float explosionRadius = 12.5f;
  float explosionForce = 4000;
  int damage = 100;
  platform::Ref<DamageManager> damageManager;
  /// The last main-menu zombie hit (menu barrels only).
  platform::Ref<MenuDamageManager> menuDamageManager;

  void OnUpdate() override;

  static void Reflect(platform::Reflector<ExplosiveBarrelScript>& r);

 private:
  platform::Sequence Explosion();
};

}  // namespace game
