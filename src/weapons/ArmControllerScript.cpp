/*
 * Runs one held weapon of any kind: ray-firing gun, shotgun, launcher, flamethrower, minigun, hand
 * grenade or melee. Each frame OnUpdate turns the animator's current state into flags, lets the
 * trigger code fire on those flags, then recomputes whether the magazine is empty and starts a
 * reload if needed. Shots either cast into the world and pass the hit to HitResponse, which spawns
 * impacts and damages enemies, or spawn a projectile. Ammunition lives in a magazine count and a
 * pack count, which RefillAmmo balances and writes to the preference store. Flashes, casings and
 * delayed throws run as timed sequences beside the frame update.
 */
#include "weapons/ArmControllerScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/DamageManager.h"
#include "enemies/RagdollZombie.h"
#include "items/ItemData.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/store/PrefStore.h"
#include "weapons/HitFeedback.h"

namespace game {

using namespace platform;

namespace {

// More rounds than any weapon holds: a stored count beyond it is not believed.
constexpr int32_t MaxStoredAmmo = 1'000'000;

// Whether any layer of the weapon's machine has the state.
bool HasState(const Animator& animator, std::string_view state) {
  // FindState answers with an index, so zero is a valid find and only a negative value means the
  // layer lacks the state. An animator without a controller has no states at all.
  const AnimatorController* controller = animator.controller();
  if (!controller) return false;
  for (int layer = 0; layer < animator.layerCount(); ++layer)
    if (controller->FindState(layer, state) >= 0) return true;
  return false;
}

float Now() { return static_cast<float>(Time::time()); }

// Switches the renderers and leaves the object and its other components as they are. A null object
// is accepted, so callers can pass the result of Get() directly.
void ShowRenderers(GameObject* object, bool shown) {
  if (!object) return;
  for (Renderer* renderer : object->GetComponentsInChildren<Renderer>(true)) renderer->SetEnabled(shown);
}

// Sets a bool flag of a component known only by its type name (the
// explosives answer hits through these flags).
void SetFlag(GameObject& object, std::string_view typeName, std::string_view field) {
  // Component, field and accessor are each checked before the write. The field must be a bool,
  // because the cast at the end does not test its type.
  Component* component = object.GetComponentByTypeName(typeName);
  const FieldInfo* info = component ? component->Type().FindField(field) : nullptr;
  if (!info || !info->access) {
    // The key contains the type name, so a warning for one component type does not use up the
    // warning of another.
    if (Log::Once(std::string("ArmControllerScript.missing.") + std::string(typeName)))
      Log::Warn("ArmControllerScript: a hit object tagged for ", typeName, " has none");
    return;
  }
  *static_cast<bool*>(info->access(component)) = true;
}

}  // namespace

// --- life cycle -------------------------------------------------------------------------

void ArmControllerScript::OnCreate() {
  // References that are already set are kept; only empty ones are looked up. The controller and
  // input are searched for among all objects, the animator and item data on this object alone.
  if (!anim) anim = Ref<Animator>(GetComponent<Animator>());
  if (!playerInput) playerInput = Ref<FirstPersonInput>(FindObjectOfType<FirstPersonInput>());
  if (!playerController) playerController = Ref<FirstPersonController>(FindObjectOfType<FirstPersonController>());
  if (!itemData) itemData = Ref<ItemData>(GetComponent<ItemData>());
  const shootSettings& s = ShootSettings;
  const bool melee = IsMelee();
  // Guns that fire rays, the shotgun and minigun included, start with their muzzle sprites hidden.
  // MuzzleFlashSequence shows them briefly for each shot.
  if (!s.projectileWeapon && !melee && !s.grenade && !s.grenadeLauncher && !s.flamethrower) SetMuzzlesShown(false);
  if (!melee && !s.grenade) {
    if (Light* light = Components.lightFlash.Get()) light->SetEnabled(false);
  }
  if (melee)
    if (TrailRenderer* trail = Components.weaponTrail.Get()) trail->SetEnabled(false);
  // A hand grenade throws only once its state machine has first reached "Idle".
  if (s.grenade) isGrenadeReloading = true;
  // Starts at the base damage with no multiplier; UpdateDamage later derives a new value from the
  // same base.
  currentDamage = damage;
}

// The order matters. AnimationCheck must run first so that TriggerHandling sees this frame's
// animator state. outOfAmmo is recomputed after the shots, so a magazine emptied in this frame
// starts its reload in this frame, while TriggerHandling itself works with the value left by the
// previous one.
void ArmControllerScript::OnUpdate() {
  FirstPersonInput* input = playerInput.Get();
  Animator* animator = anim.Get();

  AnimationCheck();
  TriggerHandling();

  // PlayFireState and GetAccuracy read this animator flag, not the input. As it is set after
  // TriggerHandling, a shot in the frame where aiming begins still counts as fired from the hip.
  if (animator && !IsMelee() && !IsGrenade()) animator->SetBool("isAiming", AimToggle());

  // Hand-grenade throw.
  if (input && input->shoot() && IsGrenade() && !isGrenadeReloading && !isRunning && !isJumping &&
      currentAmmoInMag >= 1) {
    // Blocks a second throw while the trigger stays held. AnimationCheck clears the flag when the
    // machine is in "Idle".
    isGrenadeReloading = true;
    if (animator) animator->SetTrigger("Throw");
    // The throw and the hiding of the held model are two sequences with their own delays, running
    // side by side.
    GrenadeThrow();
    HideGrenadeTimer();
  }

  // Jump is held back during a reload because it would replace the "Reload" state, and for weapons
  // without insert loading AnimationCheck takes leaving that state as the end of the reload.
  if (animator) {
    FirstPersonController* controller = playerController.Get();
    animator->SetFloat("Run", controller && controller->isRunning() ? 0.2f : 0.0f);
    if (input && input->jump() && !isReloading && !isGrenadeReloading) animator->Play("Jump");
  }

  // An empty (or, from old stored data, negative) magazine is out of ammunition.
  outOfAmmo = currentAmmoInMag <= 0;

  // The minigun never reloads this way; AddMag fills its magazine directly.
  const bool minigun = ShootSettings.minigun;
  // An empty magazine reloads without a key press, provided the pack holds at least one round.
  // isReloading is not set here: it turns true once AnimationCheck finds the animator in "Reload".
  if (((input && input->reload()) || outOfAmmo) && !isReloading && !IsMelee() && !IsGrenade() && !minigun &&
      currentAmmoInPack >= 1) {
    Reload();
    // TriggerHandling may have started the flame earlier in this same frame with the last unit of
    // fuel. Stopping it here keeps flame and light from lasting into the reload.
    if (ShootSettings.flamethrower) {
      if (ParticleSystem* flame = Components.smokeParticles.Get()) flame->Stop();
      if (AudioSource* main = AudioClips.mainAudioSource.Get()) main->Stop();
      SetLightFlash(false);
    }
  }

  // The dry click sounds only when the pack is empty too, since otherwise a reload starts instead.
  // It shares its source with the reload sound, and the isPlaying test keeps a held trigger from
  // restarting it every frame.
  if (AudioSource* click = AudioClips.reloadAudioSource.Get()) {
    if (!click->isPlaying() && !IsMelee() && !IsGrenade() && input && input->shoot() && outOfAmmo &&
        currentAmmoInPack == 0 && AudioClips.noBulletSound) {
      click->clip = AudioClips.noBulletSound;
      click->Play();
    }
  }

  // Writes the magazine count only when it differs from the stored one, so an idle weapon causes
  // no writes. The pack count is stored by RefillAmmo.
  PrefStore& store = PrefStore::Current();
  const std::string key = MagKey();
  if (!store.Exists(key) || store.GetInt(key) != currentAmmoInMag) store.SetInt(key, currentAmmoInMag);
}

// --- trigger handling -----------------------------------------------------------------------

void ArmControllerScript::IntervalShot() {
  // No rate, no shots (and no division by zero); never from an empty magazine.
  if (ShootSettings.fireRate <= 0 || currentAmmoInMag < 1) return;
  // fireRate counts shots per minute here: at 600 the gap must exceed 60 / 600 = 0.1 seconds.
  const float now = Now();
  if (now - lastFired > 60.0f / ShootSettings.fireRate) {
    Shoot();
    lastFired = now;
    // Lets the hold-time step at the end of TriggerHandling begin to add up.
    isHolding = true;
  }
}

// Picks the firing method from the weapon's settings. The settings are not exclusive: a
// single-shot weapon with both useShotgunSpread and projectileWeapon fires a blast and a
// projectile. With automaticFire set, the single-shot block is skipped and the weapon goes through
// IntervalShot, whatever its spread or projectile setting.
void ArmControllerScript::TriggerHandling() {
  FirstPersonInput* input = playerInput.Get();
  Animator* animator = anim.Get();
  shootSettings& s = ShootSettings;
  const bool shoot = input && input->shoot();
  // The fire flags come from the animator, so a weapon must leave "Fire" or "Aim Fire" before it
  // can shoot again. That wait, not fireRate, paces shotguns, projectile weapons and launchers.
  const bool free = !isReloading && !outOfAmmo && !isShooting && !isAimShooting && !isRunning && !isJumping;
  // Taken once, before any branch spends a round, so later branches do not see rounds used earlier
  // in the same call.
  const bool loaded = currentAmmoInMag >= 1;
  const bool melee = IsMelee();

  // Single shots.
  if (shoot && !s.automaticFire && free) {
    if (s.useShotgunSpread && loaded) ShotgunShoot();
    if (s.projectileWeapon) {
      if (loaded) ProjectileShoot();
    } else if (!s.useShotgunSpread && !melee && !s.grenade && !s.grenadeLauncher && !s.flamethrower && !s.minigun) {
      IntervalShot();
    }
    if (melee) {
      // The upper bound is exclusive, as in the array picks below, so this gives 1, 2 or 3,
      // matching the three attack states AnimationCheck knows. The number is drawn even when a
      // running attack then prevents the swing.
      randomAttackAnim = Random::Range(1, 4);
      if (!isMeleeAttacking && !isDrawing) {
        // This starts only the swing and its sound. The search for a target is in MeleeHit, which
        // is registered as an op.
        if (animator) animator->SetTrigger("Attack " + std::to_string(randomAttackAnim));
        PlayRandomShot(AudioClips.mainAudioSource.Get());
        ++shotsFired;
      }
    }
  }

  if (shoot && s.grenadeLauncher && free && loaded) GrenadeLauncherShoot();

  // Flamethrower: one unit per frame while the trigger is held.
  if (s.flamethrower) {
    ParticleSystem* flame = Components.smokeParticles.Get();
    AudioSource* loop = AudioClips.loopShootAudioSource.Get();
    if (shoot && free) {
      // Fuel use follows the frame rate: 300 units last five seconds at 60 frames per second and
      // two and a half at 120.
      if (currentAmmoInMag >= 1) {
        currentAmmoInMag -= 1;
        ++shotsFired;
        if (flame) flame->Play();
        SetLightFlash(true);
      } else {
        if (flame) flame->Stop();
        SetLightFlash(false);
      }
      // The loop is started only when silent, otherwise it would restart from its beginning on
      // each frame. The empty test comes before the pick because there would be no valid index.
      if (loop && !loop->isPlaying() && !AudioClips.shootSound.empty()) {
        loop->clip = AudioClips.shootSound[static_cast<size_t>(
            Random::Range(0, static_cast<int>(AudioClips.shootSound.size())))];
        loop->Play();
      }
    } else {
      // Reached on release, but also when reloading, running, jumping or an empty magazine makes
      // the weapon not free, so the flame stops even with the trigger held.
      if (flame) flame->Stop();
      if (loop) loop->Stop();
      SetLightFlash(false);
    }
  }

  // Automatic fire passes two gates: the weapon must be free of its fire states, and IntervalShot
  // must find the interval elapsed.
  if (shoot && s.automaticFire && free) IntervalShot();

  // Minigun: fires while spinning; reloading and aimed fire do not block it.
  if (s.minigun) {
    AudioSource* spin = AudioClips.minigunSpinAudioSource.Get();
    AudioSource* loop = AudioClips.loopShootAudioSource.Get();
    if (shoot && !outOfAmmo && !isShooting && !isRunning && !isJumping) {
      const float now = Now();
      // Unlike in IntervalShot, fireRate counts shots per second here: at 20 the gap is 1 / 20 =
      // 0.05 seconds, where the other formula would give 3. enableMinigunShooting is true only in
      // the "Spin" state, so the barrels must be turning before the first round leaves.
      if (s.fireRate > 0 && loaded && now - lastFired > 1.0f / s.fireRate && enableMinigunShooting) {
        if (spin && !spin->isPlaying() && AudioClips.minigunSpinSound) {
          spin->clip = AudioClips.minigunSpinSound;
          spin->Play();
        }
        if (loop && !loop->isPlaying() && !AudioClips.shootSound.empty()) {
          loop->clip = AudioClips.shootSound[static_cast<size_t>(
              Random::Range(0, static_cast<int>(AudioClips.shootSound.size())))];
          loop->Play();
        }
        Shoot();
        lastFired = now;
        isHolding = true;
      }
      // Set even when no round was fired, because the machine has to be told to spin before the
      // shooting condition above can become true.
      if (animator) animator->SetBool("Spin Up", true);
    } else {
      if (spin) spin->Stop();
      if (loop) loop->Stop();
      if (animator) animator->SetBool("Spin Up", false);
    }
  }

  // Hold time: the accuracy loss of sustained fire.
  if (Now() - lastFired > 0.5f) {
    // Holding ends half a second after the last shot, not on release, so quick taps keep adding
    // up. In this class only IntervalShot and the minigun set lastFired, so shotgun blasts,
    // launchers and swings build no hold time.
    isHolding = false;
    holdTime = 0;
  } else if (isHolding) {
    holdTime += Time::deltaTime();
  } else {
    holdTime = 0;
  }
}

// --- shots ---------------------------------------------------------------------------------------

bool ArmControllerScript::AimToggle() const {
  const FirstPersonInput* input = playerInput.Get();
  return input && input->aim();
}

// Writes to the player's input itself, so AimToggle returns the changed value afterwards.
// AnimationCheck uses this to lower the aim for a reload and raise it again.
void ArmControllerScript::SetAimToggle(bool on) {
  if (FirstPersonInput* input = playerInput.Get()) input->SetAim(on);
}

// From the hip the "Fire" state is entered directly, and AnimationCheck then reports it as
// isShooting, which delays the next shot. When aiming, a trigger leaves the transition to the
// state machine.
void ArmControllerScript::PlayFireState() {
  Animator* animator = anim.Get();
  if (!animator) return;
  if (animator->GetBool("isAiming")) animator->SetTrigger("Shoot");
  else if (HasState(*animator, "Fire")) animator->Play("Fire");  // the minigun's machine has none
}

void ArmControllerScript::PlayRandomShot(AudioSource* source) {
  // An empty list plays nothing.
  if (!source || AudioClips.shootSound.empty()) return;
  // The exclusive upper bound keeps the index inside the list. An entry may still be null, hence
  // the test before playing.
  const auto& clip = AudioClips.shootSound[static_cast<size_t>(
      Random::Range(0, static_cast<int>(AudioClips.shootSound.size())))];
  if (clip) source->PlayOneShot(clip);
}

// Fires one ray and spends one round without checking that there is one; the callers in
// TriggerHandling do that. Another caller has to do the same, or the count goes below zero.
void ArmControllerScript::Shoot() {
  PlayFireState();
  currentAmmoInMag -= 1;
  ++shotsFired;
  // The minigun's sound is the loop that TriggerHandling starts, so no single shot is played over
  // it.
  if (!ShootSettings.minigun) PlayRandomShot(AudioClips.mainAudioSource.Get());
  if (!ReloadSettings.casingOnReload) CasingDelay();
  MuzzleFlash();

  // The ray leaves from this object's own position, not from bulletSpawnPoint, which the shotgun
  // and the projectiles use.
  Ray ray{transform().position(), transform().forward()};
  ray = ReturnFireRayWithAccuracy(ray, GetAccuracy());
  RaycastHit hit;
  if (Physics::Raycast(ray.origin, ray.direction, hit, ShootSettings.bulletDistance, playerLayerMask))
    HitResponse(hit, ray.direction, 20, ray.direction);
}

// Spends one round for the whole blast, then casts each pellet on its own. The spread comes from
// spreadSize alone; accuracy and hold time have no part in it.
void ArmControllerScript::ShotgunShoot() {
  PlayFireState();
  currentAmmoInMag -= 1;  // one shell per blast
  ++shotsFired;
  PlayRandomShot(AudioClips.mainAudioSource.Get());
  if (!ReloadSettings.casingOnReload) CasingDelay();
  MuzzleFlash();

  const GameObject* muzzle = Spawnpoints.bulletSpawnPoint.Get();
  const Vector3 origin = muzzle ? muzzle->transform().position() : transform().position();
  const Quaternion orientation = transform().rotation();
  for (int i = 0; i < ShootSettings.pellets; ++i) {
    // Picks a point on a disc 15 units ahead. With spreadSize 1 the widest pellet leaves at atan(1
    // / 15), about 3.8 degrees. As the radius itself is drawn evenly, pellets gather towards the
    // centre.
    const float r = Random::Range(0.0f, ShootSettings.spreadSize);
    const float theta = Random::Range(0.0f, 2.0f * Mathf::Pi);
    const Vector3 local = Vector3{r * std::cos(theta), r * std::sin(theta), 15}.Normalized();
    const Vector3 direction = orientation * local;
    RaycastHit hit;
    // Each pellet that hits is a full hit of its own: three pellets on a living enemy apply
    // currentDamage up to three times, and once it is dead the rest only push its ragdoll.
    if (Physics::Raycast(origin, direction, hit, ShootSettings.bulletDistance, playerLayerMask))
      HitResponse(hit, direction, 20, direction);
  }
}

// Casts a sphere instead of a ray, so a swing hits within hitRadius of its line. The cast
// direction carries the accuracy error while the push follows the exact forward direction, and a
// push factor of 2 replaces the 20 of the guns.
void ArmControllerScript::MeleeHit() {
  const Vector3 forward = transform().forward();
  Ray ray = ReturnFireRayWithAccuracy({transform().position(), forward}, GetAccuracy());
  RaycastHit hit;
  if (Physics::SphereCast(ray.origin, MeleeSettings.hitRadius, ray.direction, hit, MeleeSettings.hitDistance,
                          playerLayerMask))
    HitResponse(hit, ray.direction, 2, forward);
}

void ArmControllerScript::GrenadeLauncherShoot() {
  PlayFireState();
  currentAmmoInMag -= 1;
  ++shotsFired;
  PlayRandomShot(AudioClips.mainAudioSource.Get());
  const GameObject* projectile = ShootSettings.projectile.Get();
  const GameObject* muzzle = Spawnpoints.bulletSpawnPoint.Get();
  // With no projectile or spawn point set nothing is spawned, but the round is already spent.
  if (projectile && muzzle)
    Instantiate(*projectile, muzzle->transform().position(), muzzle->transform().rotation());
  MuzzleFlash();
}

void ArmControllerScript::ProjectileShoot() { StartSequence(ProjectileSequence()); }

// Fires one projectile, hides the loaded one and, after reloadTime, plays the reload. It moves no
// ammunition: the counts change through RefillAmmo.
Sequence ArmControllerScript::ProjectileSequence() {
  PlayFireState();
  currentAmmoInMag -= 1;
  ++shotsFired;
  PlayRandomShot(AudioClips.mainAudioSource.Get());
  MuzzleFlash();
  const GameObject* projectile = ShootSettings.projectile.Get();
  const GameObject* muzzle = Spawnpoints.bulletSpawnPoint.Get();
  if (projectile && muzzle)
    Instantiate(*projectile, muzzle->transform().position(), muzzle->transform().rotation());
  SetProjectileShown(false);
  co_await Seconds(ShootSettings.reloadTime);
  // Tested after the wait, so it reflects the pack at that moment. With an empty pack the
  // projectile model stays hidden.
  if (!IsMelee() && !IsGrenade() && currentAmmoInPack > 0) {
    if (Animator* animator = anim.Get()) animator->Play("Reload");
    if (AudioSource* source = AudioClips.reloadAudioSource.Get(); source && AudioClips.reloadSound) {
      source->clip = AudioClips.reloadSound;
      source->Play();
    }
    SetProjectileShown(true);
  }
}

void ArmControllerScript::GrenadeThrow() { StartSequence(GrenadeThrowSequence()); }

// The grenade leaves the count at once but appears in the world only after throwDelay, so the
// number is right while the throw animation is still playing.
Sequence ArmControllerScript::GrenadeThrowSequence() {
  PlayRandomShot(AudioClips.mainAudioSource.Get());
  currentAmmoInMag -= 1;
  ++shotsFired;
  co_await Seconds(ShootSettings.throwDelay);
  // Takes the next grenade from the pack and, if there is one, shows the held model again. Whether
  // that falls before or after the hiding in HideGrenadeSequence depends on throwDelay and
  // hideGrenadeTimer.
  RefillAmmo();
  // Looked up after the wait, so the grenade starts where the spawn point is at release, not where
  // it was at the trigger pull.
  const GameObject* projectile = ShootSettings.projectile.Get();
  const GameObject* muzzle = Spawnpoints.bulletSpawnPoint.Get();
  if (projectile && muzzle)
    Instantiate(*projectile, muzzle->transform().position(), muzzle->transform().rotation());
}

void ArmControllerScript::HideGrenadeTimer() { StartSequence(HideGrenadeSequence()); }

Sequence ArmControllerScript::HideGrenadeSequence() {
  // The two delays add up: with 0.3 and 1.0 the model vanishes after 0.3 seconds and returns after
  // 1.3, and only if the magazine holds a grenade by then.
  co_await Seconds(ShootSettings.hideGrenadeTimer);
  SetProjectileShown(false);
  co_await Seconds(ShootSettings.showGrenadeTimer);
  if (currentAmmoInMag >= 1) SetProjectileShown(true);
}

// --- accuracy ---------------------------------------------------------------------------------

float ArmControllerScript::GetAccuracy() const {
  // Without an animator the hip values apply. Melee weapons ignore aiming as well, even if their
  // animator has the flag set.
  const Animator* animator = anim.Get();
  float base = ShootSettings.accuracyNorm;
  float floor = ShootSettings.accuracyMin;
  if (!IsMelee() && animator && animator->GetBool("isAiming")) {
    base = ShootSettings.accuracyAimed;
    floor = ShootSettings.accuracyMin + 0.1f;
  }
  // Each second of sustained fire costs 0.1. From a base of 0.9, two seconds give 0.7, and with
  // accuracyMin 0.5 the value stops at 0.5 from the hip or 0.6 aimed.
  return std::max(base - holdTime / 10.0f, floor);
}

Ray ArmControllerScript::ReturnFireRayWithAccuracy(Ray _ray, float _accuracy) const {
  const float accuracy = Mathf::Clamp01(_accuracy);
  const float a = (1.0f - accuracy) * ShootSettings.maxAngle;
  const float x = Random::Range(-a, a);
  const float y = Random::Range(-a, a);
  const Vector3 turned = RotateByAngles(_ray.direction, {x, y});
  return {_ray.origin, turned.Normalized()};
}

// Turns a direction about two axes made from it and the world's right and down. For (0, 0, 1)
// pitchAxis is (0, 1, 0) and yawAxis is (1, 0, 0), so despite the names the y angle swings that
// direction sideways and the x angle tilts it. Both axes come from the direction as passed in, not
// from the half-turned result.
Vector3 ArmControllerScript::RotateByAngles(Vector3 origin, Vector2 RotationAngles) {
  const Vector3 right{1, 0, 0};
  const Vector3 down{0, -1, 0};
  const Vector3 pitchAxis = Vector3::Cross(origin, right);
  const Vector3 yawAxis = Vector3::Cross(origin, down);
  Vector3 result = origin;
  // Along world x (or straight up or down) an axis has no length: that turn is skipped.
  if (pitchAxis.SqrMagnitude() > 1e-12f)
    result = Quaternion::AngleAxis(RotationAngles.y, pitchAxis.Normalized()) * result;
  if (yawAxis.SqrMagnitude() > 1e-12f)
    result = Quaternion::AngleAxis(RotationAngles.x, yawAxis.Normalized()) * result;
  return result;
}

// --- hits ------------------------------------------------------------------------------------------

void ArmControllerScript::Impact(const Ref<GameObject>& impactTemplate, const RaycastHit& hit) {
  // A surface without a template simply shows no impact.
  const GameObject* original = impactTemplate.Get();
  if (!original) return;
  // A rotation cannot be built from a direction without length, so a zero normal is replaced by
  // up.
  const Vector3 normal = hit.normal.SqrMagnitude() > 1e-12f ? hit.normal : Vector3::Up();
  Instantiate(*original, hit.point, Quaternion::LookRotation(normal));
}

// Decides everything a hit causes from the tag of the struck object. direction drives the force on
// enemies and pushDirection the push on other bodies; they differ only for melee. pushFactor
// scales only the force noted on a living enemy.
void ArmControllerScript::HitResponse(const RaycastHit& hit, Vector3 direction, float pushFactor,
                                      Vector3 pushDirection) {
  // The object that carries the rigidbody is preferred, so a hit on a child collider is judged by
  // the tag of the whole body.
  GameObject* object = hit.rigidbodyObject ? hit.rigidbodyObject : hit.gameObject;
  if (!object) return;
  const std::string tag = object->tag();
  const impactTags& tags = ImpactTags;
  const templates& t = Templates;
  const float force = ShootSettings.bulletForce;

  // Objects with the enemy tag are not pushed here. Their force goes through the ragdoll or
  // damageForce below.
  if (tag != tags.enemyImpactTag && hit.rigidbody) hit.rigidbody->AddForce(pushDirection * force);
  if (tag == "ExplosiveBarrel") {
    SetFlag(*object, "ExplosiveBarrelScript", "explode");
    Impact(t.metalImpactTemplate, hit);
  }
  if (tag == "GasTank") {
    SetFlag(*object, "GasTankScript", "isHit");
    Impact(t.metalImpactTemplate, hit);
  }
  // These tests are independent, not a chain, so one tag entered in two settings spawns both
  // impacts.
  if (tag == tags.metalImpactStaticTag) Impact(t.metalImpactStaticTemplate, hit);
  if (tag == tags.metalImpactTag) Impact(t.metalImpactTemplate, hit);
  if (tag == tags.woodImpactStaticTag) Impact(t.woodImpactStaticTemplate, hit);
  if (tag == tags.woodImpactTag || tag == "Plank") Impact(t.woodImpactTemplate, hit);  // planks take no damage
  if (tag == tags.concreteImpactStaticTag) Impact(t.concreteImpactStaticTemplate, hit);
  if (tag == tags.concreteImpactTag) Impact(t.concreteImpactTemplate, hit);
  if (tag == tags.dirtImpactStaticTag) Impact(t.dirtImpactStaticTemplate, hit);
  if (tag == tags.dirtImpactTag) Impact(t.dirtImpactTemplate, hit);
  if (tag == tags.enemyImpactTag || tag == "EnemyHead") {
    // Asks the collider's own object, not the body chosen above. A head collider under a body with
    // the enemy tag therefore still counts as a headshot.
    const bool headshot = hit.gameObject && hit.gameObject->CompareTag("EnemyHead");
    Impact(t.enemyImpactTemplate, hit);
    // The zombie's root is the nearest object up the tree with a health
    // component (zombies stand under their spawner's pool object).
    DamageManager* target = object->GetComponentInParent<DamageManager>();
    // Remembers the target of the latest enemy hit, and becomes empty when that hit found no
    // health component.
    damageManager = Ref<DamageManager>(target);
    if (target) {
      // A dead enemy takes no more damage and gives no hit feedback; the shot only pushes its
      // ragdoll, looked up on the same object if the reference is unset.
      if (target->isDead) {
        RagdollZombie* ragdoll = target->ragdollZombie.Get();
        if (!ragdoll) ragdoll = target->GetComponent<RagdollZombie>();
        if (ragdoll) ragdoll->RagdollForce(direction * force);
      } else {
        // A headshot triples the damage: 25 becomes 75.
        target->ApplyDamage(static_cast<float>(headshot ? currentDamage * 3 : currentDamage));
        HitFeedback::Note();
        // Leaves the push for the enemy to use: a bulletForce of 100 gives a length of 2000 from a
        // gun and 200 from a melee hit. It is written after ApplyDamage returns, so code running
        // inside that call still sees the earlier values.
        target->damageForce = direction * force * pushFactor;
        target->damageExplosion = false;
      }
    }
  }
  // The static enemy tag gets the impact effect only, with no damage or hit feedback.
  if (tag == tags.enemyImpactStaticTag) Impact(t.enemyImpactTemplate, hit);
}

// --- upgrades --------------------------------------------------------------------------------------

void ArmControllerScript::UpdateDamage(float damageMiltiplicator) {
  // Always multiplies the base damage, so repeated upgrades replace one another and do not stack.
  // The fraction is cut off: 25 times 1.5 gives 37.
  currentDamage = static_cast<int>(static_cast<float>(damage) * damageMiltiplicator);
}

void ArmControllerScript::UpdateMaterial(std::shared_ptr<Material> skinMaterial) {
  // A null skin puts the default material back, which is how a skin is removed.
  for (const Ref<MeshRenderer>& mesh : currentMeshes)
    if (MeshRenderer* renderer = mesh.Get()) renderer->material = skinMaterial ? skinMaterial : defaultMaterial;
}

// --- ammunition -------------------------------------------------------------------------------------

std::string ArmControllerScript::MagKey() const {
  // Every item has its own entry: item 3 uses "CurrentAmmoInMag3". Weapons without item data all
  // share the number 0 and so the same entry.
  return "CurrentAmmoInMag" + std::to_string(itemData ? itemData->itemID : 0);
}
std::string ArmControllerScript::PackKey() const {
  return "CurrentAmmoInPack" + std::to_string(itemData ? itemData->itemID : 0);
}

// Sets the limits and the starting counts, then lets stored counts replace them. It must run after
// maxAmmoInMag is set, since both pack limits are multiples of it.
void ArmControllerScript::InitAmmo() {
  // Fetched here again because the store keys and unit limits need it, so InitAmmo does not rely
  // on OnCreate having run.
  itemData = Ref<ItemData>(GetComponent<ItemData>());
  const ItemData* item = itemData.Get();
  const int maxUnit = item ? item->maxUnit : 0;
  const int maxUnitStart = item ? item->maxUnitStart : 0;
  // Limits are given in magazines: maxUnit 4 with 30 rounds each allows 120. A melee weapon gets a
  // single unit, which RefillAmmo moves into the magazine; it keeps outOfAmmo false, and without
  // it TriggerHandling would never start a swing.
  maxAmmoInPack = IsMelee() ? 1 : maxUnit * maxAmmoInMag;
  maxAmmoInPackStart = IsMelee() ? 1 : maxUnitStart * maxAmmoInMag;
  currentAmmoInPack = maxAmmoInPackStart;
  if (!IsMelee()) {
    // A stored count no weapon can hold (negative, or beyond a million) is
    // not this weapon's: the computed start value stands.
    PrefStore& store = PrefStore::Current();
    auto plausible = [](int32_t count) { return count >= 0 && count <= MaxStoredAmmo; };
    if (store.Exists(MagKey()) && plausible(store.GetInt(MagKey()))) currentAmmoInMag = store.GetInt(MagKey());
    if (store.Exists(PackKey()) && plausible(store.GetInt(PackKey()))) currentAmmoInPack = store.GetInt(PackKey());
  }
  // Tops up the magazine at once: a stored 12 with a pack of 60 and room for 30 becomes 30 and 42.
  RefillAmmo();
}

// Shares all rounds out again, magazine first, and stores both counts. With 5 in the magazine, 60
// in the pack and room for 30, the total of 65 becomes 30 and 35. A negative magazine counts as
// zero, so it takes nothing from the pack.
void ArmControllerScript::RefillAmmo() {
  const int total = platform::SaturatingAdd(std::max(currentAmmoInMag, 0), currentAmmoInPack);
  currentAmmoInMag = std::min(total, maxAmmoInMag);
  // Widened to 64 bits before the sign change, since the lowest 32-bit value has no positive
  // counterpart.
  currentAmmoInPack = platform::SaturatingAdd(total, -int64_t{currentAmmoInMag});
  if (currentAmmoInMag >= 1 && IsGrenade()) SetProjectileShown(true);
  PrefStore& store = PrefStore::Current();
  store.SetInt(MagKey(), currentAmmoInMag);
  store.SetInt(PackKey(), currentAmmoInPack);
}

// This is where a reload gains its rounds. Reload only starts the animation and sound, so without
// this call the magazine would stay as it was.
void ArmControllerScript::ReloadFinish() { RefillAmmo(); }

// Adds one magazine's worth of rounds up to the weapon's limit. maxAmmoInPack limits magazine and
// pack together: with a limit of 120, a full magazine of 30 and a pack of 80, adding 30 makes 140,
// so the pack is set to 120 - 30 = 90.
void ArmControllerScript::AddMag() {
  // Fills the magazine first, so the room left is judged with the rounds already in their final
  // places.
  RefillAmmo();
  if (int64_t{currentAmmoInMag} + currentAmmoInPack < maxAmmoInPack) {
    currentAmmoInPack = platform::SaturatingAdd(currentAmmoInPack, maxAmmoInMag);
    if (int64_t{currentAmmoInMag} + currentAmmoInPack > maxAmmoInPack)
      currentAmmoInPack = platform::SaturatingAdd(maxAmmoInPack, -int64_t{maxAmmoInMag});
  }
  // The minigun has no reload, so its magazine is filled outright, even when the limit above
  // allowed no addition.
  if (ShootSettings.minigun) currentAmmoInMag = maxAmmoInMag;
  RefillAmmo();
}

// Starts the look and sound of a reload without touching the counts or isReloading.
void ArmControllerScript::Reload() {
  if (!IsMelee() && !IsGrenade())
    if (Animator* animator = anim.Get()) animator->Play("Reload");
  if (AudioSource* source = AudioClips.reloadAudioSource.Get(); source && AudioClips.reloadSound) {
    source->clip = AudioClips.reloadSound;
    source->Play();
  }
  if (ReloadSettings.casingOnReload) CasingDelay();
  // The rounds visible in the magazine vanish only when it is really empty; a reload with rounds
  // left keeps them in view. BulletInMagTimer brings them back.
  if (outOfAmmo && ReloadSettings.hasBulletInMag) {
    for (const Ref<GameObject>& bullet : ReloadSettings.bulletInMag) ShowRenderers(bullet.Get(), false);
    BulletInMagTimer();
  }
}

// Translates the state of animator layer 0 into the flags that the rest of the class tests.
// Without an animator the flags keep their last values.
void ArmControllerScript::AnimationCheck() {
  const Animator* animator = anim.Get();
  if (!animator) return;
  auto is = [animator](std::string_view state) { return animator->IsName(0, state); };
  isShooting = is("Fire");
  enableMinigunShooting = is("Spin");
  isAimShooting = is("Aim Fire");
  isRunning = is("Run");
  isJumping = is("Jump");
  isDrawing = is("Draw");
  const bool idle = is("Idle");
  // Weapons loaded round by round pass through other states after "Reload", so their reload ends
  // only on reaching "Idle". For the others it ends as soon as "Reload" is left.
  if (ReloadSettings.usesInsert && idle) isReloading = false;
  if (IsGrenade() && idle) isGrenadeReloading = false;

  if (is("Reload")) {
    isReloading = true;
    // The wish to aim is remembered before aiming is switched off. Once it is true it is not read
    // again, because from the next frame on the input would answer false and the wish would be
    // lost.
    if (!isAimNeed) isAimNeed = AimToggle();
    SetAimToggle(false);
  } else if (!ReloadSettings.usesInsert) {
    isReloading = false;
    if (isAimNeed) {
      SetAimToggle(true);
      isAimNeed = false;
    }
  } else if (!isReloading && isAimNeed) {
    // Insert weapons get their aim back only after "Idle" has cleared isReloading above, not
    // between two inserted rounds.
    SetAimToggle(true);
    isAimNeed = false;
  }

  if (IsMelee()) {
    // The trail shows only during a swing, and this flag also keeps TriggerHandling from starting
    // another one.
    isMeleeAttacking = is("Attack 1") || is("Attack 2") || is("Attack 3");
    if (TrailRenderer* trail = Components.weaponTrail.Get()) trail->SetEnabled(isMeleeAttacking);
  }
}

// --- effects ---------------------------------------------------------------------------------------

void ArmControllerScript::SetMuzzlesShown(bool shown) {
  for (const Ref<SpriteRenderer>* sprite : {&Components.sideMuzzle, &Components.topMuzzle, &Components.frontMuzzle})
    if (SpriteRenderer* renderer = sprite->Get()) renderer->SetEnabled(shown);
}

void ArmControllerScript::SetLightFlash(bool on) {
  if (Light* light = Components.lightFlash.Get()) light->SetEnabled(on);
}

// currentProjectile is the model seen on the weapon or in the hand; the separate projectile
// setting is the template that gets spawned.
void ArmControllerScript::SetProjectileShown(bool shown) { ShowRenderers(ShootSettings.currentProjectile.Get(), shown); }

void ArmControllerScript::MuzzleFlash() { StartSequence(MuzzleFlashSequence()); }

// Shows the flash, light and particles of a shot, then takes the flash and light away. Projectile
// weapons skip the sprites but keep the light and particles.
Sequence ArmControllerScript::MuzzleFlashSequence() {
  const bool rocket = ShootSettings.projectileWeapon;
  const components& c = Components;
  if (!rocket && c.useMuzzleflash) {
    // An empty sprite list keeps the sprites they have.
    if (!c.muzzleflashSideSprites.empty()) {
      const int count = static_cast<int>(c.muzzleflashSideSprites.size());
      // Side and top draw their sprites separately and may differ; the front sprite is never
      // exchanged.
      if (SpriteRenderer* side = c.sideMuzzle.Get())
        side->sprite = static_cast<TexturePattern>(c.muzzleflashSideSprites[static_cast<size_t>(Random::Range(0, count))]);
      if (SpriteRenderer* top = c.topMuzzle.Get())
        top->sprite = static_cast<TexturePattern>(c.muzzleflashSideSprites[static_cast<size_t>(Random::Range(0, count))]);
    }
    SetMuzzlesShown(true);
  }
  if (c.useLightFlash) SetLightFlash(true);
  if (c.playSmoke)
    if (ParticleSystem* p = c.smokeParticles.Get()) p->Play();
  if (c.playSparks)
    if (ParticleSystem* p = c.sparkParticles.Get()) p->Play();
  if (c.playTracers)
    if (ParticleSystem* p = c.bulletTracerParticles.Get()) p->Play();
  // About one frame at 50 frames per second. Only the sprites and the light are switched off
  // afterwards; the particle systems are left to run out on their own.
  co_await Seconds(0.02);
  if (!ShootSettings.projectileWeapon && Components.useMuzzleflash) SetMuzzlesShown(false);
  if (Components.useLightFlash) SetLightFlash(false);
}

void ArmControllerScript::CasingDelay() { StartSequence(CasingSequence()); }

Sequence ArmControllerScript::CasingSequence() {
  // Template and spawn points are read after the delay, so casings appear where the weapon is by
  // then, one at each spawn point that is set.
  co_await Seconds(ReloadSettings.casingDelay);
  const GameObject* casing = Templates.casingTemplate.Get();
  if (!casing) co_return;
  for (const Ref<GameObject>& point : Spawnpoints.casingSpawnPoints)
    if (const GameObject* at = point.Get())
      Instantiate(*casing, at->transform().position(), at->transform().rotation());
}

void ArmControllerScript::BulletInMagTimer() { StartSequence(BulletInMagSequence()); }

Sequence ArmControllerScript::BulletInMagSequence() {
  // Counts from the start of the reload, so the delay has to suit the reload animation for the
  // rounds to reappear out of sight.
  co_await Seconds(ReloadSettings.enableBulletTimer);
  for (const Ref<GameObject>& bullet : ReloadSettings.bulletInMag) ShowRenderers(bullet.Get(), true);
}

// --- reflection ------------------------------------------------------------------------------------

void meleeSettings::Reflect(Reflector<meleeSettings>& r) {
  // The strings are the names under which reflection knows the fields, the kind of name SetFlag
  // searches for on other components. Renaming a member does not change its string.
  r.Field("isMeleeWeapon", &meleeSettings::isMeleeWeapon)
      .Field("hitDistance", &meleeSettings::hitDistance)
      .Field("hitRadius", &meleeSettings::hitRadius);
}

void shootSettings::Reflect(Reflector<shootSettings>& r) {
  // fireRate means shots per minute for IntervalShot but shots per second when minigun is set.
  r.Field("automaticFire", &shootSettings::automaticFire)
      .Field("fireRate", &shootSettings::fireRate)
      .Field("accuracyAimed", &shootSettings::accuracyAimed)
      .Field("accuracyNorm", &shootSettings::accuracyNorm)
      .Field("accuracyMin", &shootSettings::accuracyMin)
      .Field("maxAngle", &shootSettings::maxAngle)
      .Field("bulletDistance", &shootSettings::bulletDistance)
      .Field("bulletForce", &shootSettings::bulletForce)
      .Field("useShotgunSpread", &shootSettings::useShotgunSpread)
      .Field("spreadSize", &shootSettings::spreadSize)
      .Field("pellets", &shootSettings::pellets)
      .Field("projectileWeapon", &shootSettings::projectileWeapon)
      .Field("grenadeLauncher", &shootSettings::grenadeLauncher)
      .Field("projectile", &shootSettings::projectile)
      .Field("currentProjectile", &shootSettings::currentProjectile)
      .Field("reloadTime", &shootSettings::reloadTime)
      .Field("grenade", &shootSettings::grenade)
      .Field("throwDelay", &shootSettings::throwDelay)
      .Field("hideGrenadeTimer", &shootSettings::hideGrenadeTimer)
      .Field("showGrenadeTimer", &shootSettings::showGrenadeTimer)
      .Field("flamethrower", &shootSettings::flamethrower)
      .Field("minigun", &shootSettings::minigun);
}

void reloadSettings::Reflect(Reflector<reloadSettings>& r) {
  r.Field("casingOnReload", &reloadSettings::casingOnReload)
      .Field("casingDelay", &reloadSettings::casingDelay)
      .Field("hasBulletInMag", &reloadSettings::hasBulletInMag)
      .Field("bulletInMag", &reloadSettings::bulletInMag)
      .Field("enableBulletTimer", &reloadSettings::enableBulletTimer)
      .Field("usesInsert", &reloadSettings::usesInsert);
}

// HitResponse compares these with an object's tag for an exact match, upper and lower case
// included.
void impactTags::Reflect(Reflector<impactTags>& r) {
  r.Field("metalImpactStaticTag", &impactTags::metalImpactStaticTag)
      .Field("metalImpactTag", &impactTags::metalImpactTag)
      .Field("woodImpactStaticTag", &impactTags::woodImpactStaticTag)
      .Field("woodImpactTag", &impactTags::woodImpactTag)
      .Field("concreteImpactStaticTag", &impactTags::concreteImpactStaticTag)
      .Field("concreteImpactTag", &impactTags::concreteImpactTag)
      .Field("dirtImpactStaticTag", &impactTags::dirtImpactStaticTag)
      .Field("dirtImpactTag", &impactTags::dirtImpactTag)
      .Field("enemyImpactTag", &impactTags::enemyImpactTag)
      .Field("enemyImpactStaticTag", &impactTags::enemyImpactStaticTag);
}

void components::Reflect(Reflector<components>& r) {
  r.Field("useMuzzleflash", &components::useMuzzleflash)
      .Field("sideMuzzle", &components::sideMuzzle)
      .Field("topMuzzle", &components::topMuzzle)
      .Field("frontMuzzle", &components::frontMuzzle)
      .Field("muzzleflashSideSprites", &components::muzzleflashSideSprites)
      .Field("useLightFlash", &components::useLightFlash)
      .Field("lightFlash", &components::lightFlash)
      .Field("playSmoke", &components::playSmoke)
      .Field("smokeParticles", &components::smokeParticles)
      .Field("playSparks", &components::playSparks)
      .Field("sparkParticles", &components::sparkParticles)
      .Field("playTracers", &components::playTracers)
      .Field("bulletTracerParticles", &components::bulletTracerParticles)
      .Field("weaponTrail", &components::weaponTrail);
}

void templates::Reflect(Reflector<templates>& r) {
  r.Field("casingTemplate", &templates::casingTemplate)
      .Field("metalImpactStaticTemplate", &templates::metalImpactStaticTemplate)
      .Field("metalImpactTemplate", &templates::metalImpactTemplate)
      .Field("woodImpactStaticTemplate", &templates::woodImpactStaticTemplate)
      .Field("woodImpactTemplate", &templates::woodImpactTemplate)
      .Field("concreteImpactStaticTemplate", &templates::concreteImpactStaticTemplate)
      .Field("concreteImpactTemplate", &templates::concreteImpactTemplate)
      .Field("dirtImpactStaticTemplate", &templates::dirtImpactStaticTemplate)
      .Field("dirtImpactTemplate", &templates::dirtImpactTemplate)
      .Field("enemyImpactTemplate", &templates::enemyImpactTemplate);
}

void spawnpoints::Reflect(Reflector<spawnpoints>& r) {
  r.Field("casingSpawnPoints", &spawnpoints::casingSpawnPoints).Field("bulletSpawnPoint", &spawnpoints::bulletSpawnPoint);
}

// Only the audio sources are registered. The clips the code plays, such as shootSound and
// reloadSound, are not reachable through this reflection.
void audioClips::Reflect(Reflector<audioClips>& r) {
  r.Field("mainAudioSource", &audioClips::mainAudioSource)
      .Field("reloadAudioSource", &audioClips::reloadAudioSource)
      .Field("loopShootAudioSource", &audioClips::loopShootAudioSource)
      .Field("minigunSpinAudioSource", &audioClips::minigunSpinAudioSource);
}

// Registers settings together with running state such as lastFired and the ammunition counts. The
// ops make methods callable by name and bypass the checks in TriggerHandling and OnUpdate, so
// calling Shoot this way tests neither the magazine nor the fire rate.
void ArmControllerScript::Reflect(Reflector<ArmControllerScript>& r) {
  r.Field("anim", &ArmControllerScript::anim)
      .Field("isReloading", &ArmControllerScript::isReloading)
      .Field("outOfAmmo", &ArmControllerScript::outOfAmmo)
      .Field("isShooting", &ArmControllerScript::isShooting)
      .Field("isAimShooting", &ArmControllerScript::isAimShooting)
      .Field("isHolding", &ArmControllerScript::isHolding)
      .Field("isDrawing", &ArmControllerScript::isDrawing)
      .Field("isRunning", &ArmControllerScript::isRunning)
      .Field("isJumping", &ArmControllerScript::isJumping)
      .Field("isAimNeed", &ArmControllerScript::isAimNeed)
      .Field("isMeleeAttacking", &ArmControllerScript::isMeleeAttacking)
      .Field("isGrenadeReloading", &ArmControllerScript::isGrenadeReloading)
      .Field("enableMinigunShooting", &ArmControllerScript::enableMinigunShooting)
      .Field("randomAttackAnim", &ArmControllerScript::randomAttackAnim)
      .Field("lastFired", &ArmControllerScript::lastFired)
      .Field("holdTime", &ArmControllerScript::holdTime)
      .Field("currentAmmoInMag", &ArmControllerScript::currentAmmoInMag)
      .Field("currentAmmoInPack", &ArmControllerScript::currentAmmoInPack)
      .Field("damage", &ArmControllerScript::damage)
      .Field("currentDamage", &ArmControllerScript::currentDamage)
      .Field("maxAmmoInMag", &ArmControllerScript::maxAmmoInMag)
      .Field("maxAmmoInPack", &ArmControllerScript::maxAmmoInPack)
      .Field("maxAmmoInPackStart", &ArmControllerScript::maxAmmoInPackStart)
      .Field("MeleeSettings", &ArmControllerScript::MeleeSettings)
      .Field("ShootSettings", &ArmControllerScript::ShootSettings)
      .Field("ReloadSettings", &ArmControllerScript::ReloadSettings)
      .Field("ImpactTags", &ArmControllerScript::ImpactTags)
      .Field("Components", &ArmControllerScript::Components)
      .Field("Templates", &ArmControllerScript::Templates)
      .Field("Spawnpoints", &ArmControllerScript::Spawnpoints)
      .Field("AudioClips", &ArmControllerScript::AudioClips)
      .Field("currentMeshes", &ArmControllerScript::currentMeshes)
      .Field("damageManager", &ArmControllerScript::damageManager)
      .Field("itemData", &ArmControllerScript::itemData)
      .Field("shotsFired", &ArmControllerScript::shotsFired)
      .Op("Shoot", &ArmControllerScript::Shoot)
      .Op("MeleeHit", &ArmControllerScript::MeleeHit)
      .Op("ReloadFinish", &ArmControllerScript::ReloadFinish)
      .Op("InitAmmo", &ArmControllerScript::InitAmmo)
      .Op("RefillAmmo", &ArmControllerScript::RefillAmmo)
      .Op("AddMag", &ArmControllerScript::AddMag)
      .Op("Reload", &ArmControllerScript::Reload)
      .Op("GetAccuracy", &ArmControllerScript::GetAccuracy)
      .Op("UpdateDamage", &ArmControllerScript::UpdateDamage);
}

}  // namespace game
