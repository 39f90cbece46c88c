#pragma once
// Taps on the menu's backdrop: a tap on a living zombie kills it (100 damage,
// the body thrown along the tap's ray), a tap on a dead one pushes the body, a
// tap on a barrel sets it off. On a phone a tap is finger 0 going down; on the
// desktop a left click.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace game {

class MenuDamageManager;

class MenuTouchScript : public platform::Component {
  SKORRIN_COMPONENT(MenuTouchScript)
 public:
  static constexpr float TapForce = 2500;
  static constexpr int TapDamage = 100;

  /// The hit effect shown on a zombie.
  platform::Ref<platform::GameObject> enemyImpactTemplate;
  platform::RuntimePlatform platform = platform::RuntimePlatform::Other;
  platform::Ref<MenuDamageManager> damageManager;

  void OnStart() override;
  void OnUpdate() override;
  /// A tap at a screen point (pixels, origin bottom left).
  void checkTouch(platform::Vector2 pos);

  /// Sets the `explode` flag of the explosive on `object` (the barrel's
  /// component, whichever type it is); false when it has none.
  static bool SetOffExplosive(platform::GameObject& object);

  static void Reflect(platform::Reflector<MenuTouchScript>& r);
};

}  // namespace game
