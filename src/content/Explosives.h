#pragma once
// The explosives of the scenes: blast effects per surface (fireball, smoke,
// debris of the surface, a fading light and the bang), the pools the barrels
// and gas tanks draw from ("ExplosionPool", "BarrelWreckPool",
// "GasTankWreckPool"), the launched and thrown explosives the weapons copy,
// the scripts on every barrel and gas tank, and the player's flashbang effect.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class GameObject;
class Light;
class World;
}  // namespace platform

namespace content {

struct PlayerRig;

/// Templates made once per scene by BuildExplosives.
struct ExplosiveTemplates {
  platform::GameObject* metalBlast = nullptr;
  platform::GameObject* concreteBlast = nullptr;
  platform::GameObject* woodBlast = nullptr;
  platform::GameObject* dirtBlast = nullptr;
  platform::GameObject* enemyBlast = nullptr;
  platform::GameObject* flashBlast = nullptr;
  platform::GameObject* rocket = nullptr;        // ProjectileScript, flies straight
  platform::GameObject* launcherShell = nullptr; // ProjectileScript, falls in an arc
  platform::GameObject* handGrenade = nullptr;   // GrenadeScript
  platform::GameObject* smokeGrenade = nullptr;
  platform::GameObject* flashGrenade = nullptr;
  platform::GameObject* magazine = nullptr;      // MagScript: a dropped magazine
};

/// The blast templates, the three pools (under "Explosives") and the explosive templates.
ExplosiveTemplates BuildExplosives(platform::World& world);

/// Gives every object below `root` tagged "ExplosiveBarrel" or "GasTank" its
/// script, body and effects (inactive levels too).
void ArmExplosives(platform::World& world, platform::GameObject& root);

/// A barrel or gas tank standing free at `position` under `parent`, armed.
platform::GameObject& BuildBarrel(platform::World& world, platform::GameObject& parent, const std::string& name,
                                  platform::Vector3 position);
platform::GameObject& BuildGasTank(platform::World& world, platform::GameObject& parent, const std::string& name,
                                   platform::Vector3 position);

/// The flashbang effect on the player: a white full-screen image on `canvas`,
/// the camera's blur and reverb, and the ringing.
void BuildFlashbangEffect(platform::World& world, const PlayerRig& rig, platform::GameObject& canvas);

/// A light that flares to `intensity` whenever it is enabled and fades to dark over `duration` seconds.
class FadingLight : public platform::Component {
  SKORRIN_COMPONENT(FadingLight)
 public:
  float intensity = 8;
  float duration = 0.6f;

  void OnEnable() override;
  void OnUpdate() override;

  static void Reflect(platform::Reflector<FadingLight>& r);

 private:
  float age_ = 0;
};

}  // namespace content
