#pragma once
// The controller of one first-person weapon: the arms and weapon model in
// front of the items camera, its animation state machine, sounds, effect
// objects and ammunition. One class serves every weapon kind; the kind is
// chosen by flags of the settings records (bullet weapon, shotgun, rocket and
// grenade launcher, hand grenade, flamethrower, minigun, melee weapon).
//
// The per-frame step reads the state machine back into flags, handles the
// trigger, drives the aim, run and jump parameters, reloads an empty magazine
// by itself and stores the magazine under "CurrentAmmoInMag"+itemID whenever
// it changes. A weapon object's forward axis is its aim direction; only the
// held weapon's object is active. Every reference is a Ref: effect objects
// and collaborators may vanish. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class FirstPersonController;
class FirstPersonInput;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SpriteRenderer;
class TrailRenderer;
struct RaycastHit;
}  // namespace platform

namespace game {

class DamageManager;
class ItemData;

/// A ray: an origin and a direction of length 1.
struct Ray {
  platform::Vector3 origin;
  platform::Vector3 direction;
};

using WeaponClip = std::shared_ptr<const platform::AudioClip>;

struct meleeSettings {
  bool isMeleeWeapon = false;
  float hitDistance = 1;  // sweep length
  float hitRadius = 2;    // sweep radius
  static void Reflect(platform::Reflector<meleeSettings>& r);
};

struct shootSettings {
  bool automaticFire = false;
  float fireRate = 0;  // shots per minute; the minigun's shots per second
  float accuracyAimed = 0.99f;
  float accuracyNorm = 0.95f;
  float accuracyMin = 0.6f;
  float maxAngle = 15;  // degrees of deviation at accuracy 0
  float bulletDistance = 500;
  float bulletForce = 500;
  bool useShotgunSpread = false;
  float spreadSize = 2;
  int pellets = 30;
  bool projectileWeapon = false;
  bool grenadeLauncher = false;
  platform::Ref<platform::GameObject> projectile;         // template: rocket, shell or grenade
  platform::Ref<platform::GameObject> currentProjectile;  // the one shown on the weapon
  float reloadTime = 0;
  bool grenade = false;
  float throwDelay = 0.15f;
  float hideGrenadeTimer = 0.75f;
  float showGrenadeTimer = 0.75f;
  bool flamethrower = false;
  bool minigun = false;
  static void Reflect(platform::Reflector<shootSettings>& r);
};

struct reloadSettings {
  bool casingOnReload = false;  // casings fly at the reload, not at each shot
  float casingDelay = 0;
  bool hasBulletInMag = false;  // the model shows the cartridges in the magazine
  std::vector<platform::Ref<platform::GameObject>> bulletInMag;
  float enableBulletTimer = 1;  // seconds after an empty reload until they show again
  bool usesInsert = false;      // reloads shell by shell until back in "Idle"
  static void Reflect(platform::Reflector<reloadSettings>& r);
};

struct impactTags {
  std::string metalImpactStaticTag = "Metal (Static)";
  std::string metalImpactTag = "Metal";
  std::string woodImpactStaticTag = "Wood (Static)";
  std::string woodImpactTag = "Wood";
  std::string concreteImpactStaticTag = "Concrete (Static)";
  std::string concreteImpactTag = "Concrete";
  std::string dirtImpactStaticTag = "Dirt (Static)";
  std::string dirtImpactTag = "Dirt";
  std::string enemyImpactTag = "Enemy";
  std::string enemyImpactStaticTag = "Enemy (Static)";
  static void Reflect(platform::Reflector<impactTags>& r);
};

struct components {
  bool useMuzzleflash = false;
  platform::Ref<platform::SpriteRenderer> sideMuzzle;
  platform::Ref<platform::SpriteRenderer> topMuzzle;
  platform::Ref<platform::SpriteRenderer> frontMuzzle;
  std::vector<int> muzzleflashSideSprites;  // sprite patterns (TexturePattern values)
  bool useLightFlash = false;
  platform::Ref<platform::Light> lightFlash;
  bool playSmoke = false;
  platform::Ref<platform::ParticleSystem> smokeParticles;
  bool playSparks = false;
  platform::Ref<platform::ParticleSystem> sparkParticles;
  bool playTracers = false;
  platform::Ref<platform::ParticleSystem> bulletTracerParticles;
  platform::Ref<platform::TrailRenderer> weaponTrail;
  static void Reflect(platform::Reflector<components>& r);
};

struct templates {
  platform::Ref<platform::GameObject> casingTemplate;
  platform::Ref<platform::GameObject> metalImpactStaticTemplate;
  platform::Ref<platform::GameObject> metalImpactTemplate;
  platform::Ref<platform::GameObject> woodImpactStaticTemplate;
  platform::Ref<platform::GameObject> woodImpactTemplate;
  platform::Ref<platform::GameObject> concreteImpactStaticTemplate;
  platform::Ref<platform::GameObject> concreteImpactTemplate;
  platform::Ref<platform::GameObject> dirtImpactStaticTemplate;
  platform::Ref<platform::GameObject> dirtImpactTemplate;
  platform::Ref<platform::GameObject> enemyImpactTemplate;
  static void Reflect(platform::Reflector<templates>& r);
};

struct spawnpoints {
  std::vector<platform::Ref<platform::GameObject>> casingSpawnPoints;
  platform::Ref<platform::GameObject> bulletSpawnPoint;  // the muzzle
  static void Reflect(platform::Reflector<spawnpoints>& r);
};

struct audioClips {
  platform::Ref<platform::AudioSource> mainAudioSource;
  platform::Ref<platform::AudioSource> reloadAudioSource;
  platform::Ref<platform::AudioSource> loopShootAudioSource;
  platform::Ref<platform::AudioSource> minigunSpinAudioSource;
  std::vector<WeaponClip> shootSound;
  WeaponClip reloadSound;
  WeaponClip noBulletSound;
  WeaponClip minigunSpinSound;
  static void Reflect(platform::Reflector<audioClips>& r);
};

class ArmControllerScript : public platform::Component {
  SKORRIN_COMPONENT(ArmControllerScript)
 public:
  /// Every weapon cast skips layers 12 and 16.
  static constexpr uint32_t playerLayerMask = 0xFFFEEFFFu;

  platform::Ref<platform::Animator> anim;
  bool isReloading = false;
  bool outOfAmmo = false;
  bool isShooting = false;
  bool isAimShooting = false;
  bool isHolding = false;
  bool isDrawing = false;
  bool isRunning = false;
  bool isJumping = false;
  bool isAimNeed = false;
  bool isMeleeAttacking = false;
  bool isGrenadeReloading = false;
  bool enableMinigunShooting = false;
  int randomAttackAnim = 0;
  float lastFired = 0;
  float holdTime = 0;
  int currentAmmoInMag = 0;
  int currentAmmoInPack = 0;
  int damage = 10;
  int currentDamage = 10;
  int maxAmmoInMag = 0;
  int maxAmmoInPack = 0;
  int maxAmmoInPackStart = 0;
  meleeSettings MeleeSettings;
  shootSettings ShootSettings;
  reloadSettings ReloadSettings;
  impactTags ImpactTags;
  components Components;
  templates Templates;
  spawnpoints Spawnpoints;
  audioClips AudioClips;
  std::vector<platform::Ref<platform::MeshRenderer>> currentMeshes;
  std::shared_ptr<platform::Material> defaultMaterial;
  platform::Ref<platform::FirstPersonInput> playerInput;
  platform::Ref<platform::FirstPersonController> playerController;
  platform::Ref<DamageManager> damageManager;  // the last enemy hit
  platform::Ref<ItemData> itemData;

  void OnCreate() override;
  void OnUpdate() override;

  // --- firing (one shot each) -------------------------------------------------------
  void Shoot();
  void ShotgunShoot();
  void GrenadeLauncherShoot();
  void ProjectileShoot();
  void GrenadeThrow();
  void HideGrenadeTimer();
  /// Called by the melee attack animations at the moment of impact.
  void MeleeHit();

  /// Accuracy up to 1 (no deviation): the base of the aim, less 0.1 per second of holding.
  float GetAccuracy() const;
  /// A ray from the same origin, deviated by up to (1 - accuracy) x maxAngle on each axis.
  Ray ReturnFireRayWithAccuracy(Ray _ray, float _accuracy) const;
  /// Turns `origin` by y degrees about origin x right, then x degrees about
  /// origin x down (axes from the unturned vector); a zero axis is skipped.
  static platform::Vector3 RotateByAngles(platform::Vector3 origin, platform::Vector2 RotationAngles);

  /// The shared hit response of bullets, pellets and melee sweeps.
  void HitResponse(const platform::RaycastHit& hit, platform::Vector3 direction, float pushFactor,
                   platform::Vector3 pushDirection);

  void UpdateDamage(float damageMiltiplicator);
  void UpdateMaterial(std::shared_ptr<platform::Material> skinMaterial);

  // --- ammunition --------------------------------------------------------------------
  void InitAmmo();
  void RefillAmmo();
  /// Called by the reload animations when the new magazine is in.
  void ReloadFinish();
  void AddMag();
  void Reload();
  void AnimationCheck();
  void MuzzleFlash();
  void CasingDelay();
  void BulletInMagTimer();

  bool IsMelee() const { return MeleeSettings.isMeleeWeapon; }
  bool IsGrenade() const { return ShootSettings.grenade; }
  /// Shots fired since creation (all kinds); the console and tests read it.
  int shotsFired = 0;

  static void Reflect(platform::Reflector<ArmControllerScript>& r);

 private:
  void TriggerHandling();
  void IntervalShot();
  void PlayFireState();
  void PlayRandomShot(platform::AudioSource* source);
  void Impact(const platform::Ref<platform::GameObject>& impactTemplate, const platform::RaycastHit& hit);
  void SetMuzzlesShown(bool shown);
  void SetLightFlash(bool on);
  void SetProjectileShown(bool shown);
  bool AimToggle() const;
  void SetAimToggle(bool on);
  std::string MagKey() const;
  std::string PackKey() const;
  platform::Sequence MuzzleFlashSequence();
  platform::Sequence CasingSequence();
  platform::Sequence BulletInMagSequence();
  platform::Sequence ProjectileSequence();
  platform::Sequence GrenadeThrowSequence();
  platform::Sequence HideGrenadeSequence();
};

}  // namespace game
