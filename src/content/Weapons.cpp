/*
 * Builds what the player holds and uses: four weapons made of boxes, a first-aid kit, their impact
 * and casing templates, and the shortcut bar. BuildPlayerItems drives it: it registers icons,
 * builds the shared impact templates, turns each WeaponDef row into an inactive object under the
 * items camera, and then links item manager, weapon switcher, inventory and bar to each other.
 * Names tie the parts together: the icon key is "item_" plus the weapon name, animator states
 * refer to each other by name, and the bar's children are looked up by name. BuildSurfaceTargets
 * stands apart and sets out tagged targets to shoot at.
 */
#include "content/Weapons.h"

#include "content/BloodDecals.h"
#include "content/Icons.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/PlayerRig.h"
#include "items/GUIShortcut.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "loot/MedicBagLoot.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "weapons/AimScript.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace content {

using namespace platform;

/// An impact mark or a flying casing: sounds once, drifts with its velocity
/// under gravity, and removes itself after `lifetime` seconds.
class ShortLivedEffect : public Component {
  // Set the fields before OnCreate runs: clip, velocity and lifetime are read there once, while
  // gravity is read every frame.
  SKORRIN_COMPONENT(ShortLivedEffect)
 public:
  float lifetime = 4;
  // Zero for impact marks, which stay where they are placed; the casing uses {0, 1.2, 1.6}.
  Vector3 velocity{};  // local to the spawn orientation at start
  float gravity = 0;
  // Empty means silent, as for casings.
  std::string clipName;
  void OnCreate() override {
    if (!clipName.empty()) AudioSource::PlayClipAtPoint(LoadClip(clipName), transform().position(), 0.7f);
    // The spawn rotation is applied once here, so turning the object later does not bend its path.
    worldVelocity_ = transform().rotation() * velocity;
    // The removal is scheduled up front, so OnUpdate needs no timer of its own.
    platform::Destroy(gameObject(), lifetime);
  }
  void OnUpdate() override {
    // A mark with no speed and no gravity costs nothing per frame. Gravity is tested too, because
    // an object that starts at rest must still begin to fall.
    if (worldVelocity_.SqrMagnitude() <= 0 && gravity <= 0) return;
    const float dt = Time::deltaTime();
    // Speed changes before position, so a step already uses the new speed. For a casing and a step
    // of 0.02 s, the upward speed falls from 1.2 to about 1.004 and the casing rises about 0.02.
    // The motion tests no collisions; the lifetime ends it.
    worldVelocity_ += Vector3{0, -gravity * dt, 0};
    transform().SetPosition(transform().position() + worldVelocity_ * dt);
  }
  static void Reflect(Reflector<ShortLivedEffect>& r) {
    r.Field("lifetime", &ShortLivedEffect::lifetime).Field("clipName", &ShortLivedEffect::clipName);
  }

 private:
  // World-space velocity. It starts as the rotated `velocity`, then gravity accumulates in it.
  Vector3 worldVelocity_{};
};

namespace {

using game::ArmControllerScript;
using game::ItemData;

// --- state machine -------------------------------------------------------------------

AnimatorTransition To(const char* destination, std::vector<AnimatorCondition> conditions = {},
                      bool exit = false, float duration = 0.08f) {
  // Makes one transition. With `exit` set and no conditions, the source state plays to its end
  // (exit time 1 is its full length) and then leaves. With conditions and no exit time, it can
  // leave at any moment. `duration` is the blend, and 0 cuts straight to the destination.
  AnimatorTransition t;
  t.destination = destination;
  t.conditions = std::move(conditions);
  t.hasExitTime = exit;
  t.exitTime = 1;
  t.duration = duration;
  return t;
}

}  // namespace

// Builds the one-layer graph shared in shape by all the weapons; just the fire and reload lengths
// differ. Idle is the hub: Draw leads into it, triggers and flags lead out of it, and every other
// state returns to it. No transition here leads to Fire, Reload or Jump, so those must be started
// by state name from code, and renaming one of them breaks that silently.
std::shared_ptr<const AnimatorController> WeaponController(float fireSeconds, float reloadSeconds) {
  AnimatorController c;
  c.name = "Weapon";
  using P = AnimatorParameterType;
  // The transition conditions below look parameters up by these exact strings, so a name must be
  // changed in both places.
  c.parameters = {{"Shoot", P::Trigger}, {"Throw", P::Trigger},    {"Attack 1", P::Trigger},
                  {"Attack 2", P::Trigger}, {"Attack 3", P::Trigger}, {"isAiming", P::Bool},
                  {"Spin Up", P::Bool},  {"Run", P::Float}};
  using M = AnimatorConditionMode;
  // Both tests use the threshold 0.1 and are strict: a Run value of exactly 0.1 satisfies neither,
  // and the current state simply goes on.
  const AnimatorCondition running{"Run", M::Greater, 0.1f};
  const AnimatorCondition walking{"Run", M::Less, 0.1f};
  AnimatorLayer& base = c.layers.emplace_back();
  base.defaultState = "Draw";
  // The default state, so a weapon plays its draw for 0.45 s before Idle can react to a trigger.
  base.states.push_back({.name = "Draw", .length = 0.45f, .motion = Motion::WeaponDraw,
                         .transitions = {To("Idle", {}, true)}});
  // Shooting and throwing use a blend of 0, so the action starts with the input; melee attacks
  // blend over 0.05 and running over 0.15, where a softer start matters more than speed.
  base.states.push_back({.name = "Idle", .length = 2.0f, .loop = true, .motion = Motion::WeaponIdle,
                         .transitions = {To("Aim Fire", {{"Shoot", M::If}}, false, 0),
                                         To("Spin", {{"Spin Up", M::If}}), To("Throw", {{"Throw", M::If}}, false, 0),
                                         To("Attack 1", {{"Attack 1", M::If}}, false, 0.05f),
                                         To("Attack 2", {{"Attack 2", M::If}}, false, 0.05f),
                                         To("Attack 3", {{"Attack 3", M::If}}, false, 0.05f),
                                         To("Run", {running}, false, 0.15f)}});
  base.states.push_back({.name = "Fire", .length = fireSeconds, .motion = Motion::WeaponFire,
                         .transitions = {To("Idle", {}, true, 0.02f)}});
  base.states.push_back({.name = "Aim Fire", .length = fireSeconds, .motion = Motion::WeaponAimFire,
                         .transitions = {To("Idle", {}, true, 0.02f)}});
  // The clip length comes from the weapon's table row, and the event "ReloadFinish" is raised from
  // this state, so leaving Reload early can mean that the event is not raised.
  base.states.push_back({.name = "Reload", .length = reloadSeconds, .motion = Motion::WeaponReload,
                         .events = {{0.8f, "ReloadFinish"}},
                         .transitions = {To("Idle", {}, true, 0.1f)}});
  base.states.push_back({.name = "Run", .length = 0.7f, .loop = true, .motion = Motion::WeaponRun,
                         .transitions = {To("Idle", {walking}, false, 0.15f)}});
  base.states.push_back({.name = "Jump", .length = 0.6f, .motion = Motion::WeaponJump,
                         .transitions = {To("Idle", {}, true, 0.1f)}});
  // Loops for as long as "Spin Up" stays true. It is a flag and not a trigger, so whoever sets it
  // must also clear it.
  base.states.push_back({.name = "Spin", .length = 0.3f, .loop = true, .motion = Motion::WeaponSpin,
                         .transitions = {To("Idle", {{"Spin Up", M::IfNot}}, false, 0.2f)}});
  base.states.push_back({.name = "Throw", .length = 0.9f, .motion = Motion::WeaponFire,
                         .transitions = {To("Idle", {}, true, 0.1f)}});
  const Motion attacks[] = {Motion::MeleeAttack1, Motion::MeleeAttack2, Motion::MeleeAttack3};
  // The three attacks differ in motion only. i + 1 gives "Attack 1" to "Attack 3", which must
  // equal the destinations used by Idle.
  for (int i = 0; i < 3; ++i) {
    AnimatorState attack;
    attack.name = "Attack " + std::to_string(i + 1);
    attack.length = 0.55f;
    attack.motion = attacks[i];
    attack.events = {{0.4f, "MeleeHit"}};
    attack.transitions = {To("Idle", {}, true, 0.08f)};
    base.states.push_back(std::move(attack));
  }
  return BuildController(std::move(c));
}

namespace {

// --- models ------------------------------------------------------------------------------

GameObject& Part(World& world, GameObject& parent, const std::string& name, Vector3 at, Vector3 size,
                 const std::shared_ptr<Material>& material, Vector3 euler = {}) {
  // Adds one box of the model. `at` is the middle of the box in the parent's space, which is why
  // limbs and barrels are placed at half their length.
  GameObject& o = world.CreateObject(name, &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(Quaternion::Euler(euler));
  MeshRenderer& r = AddMesh(o, MeshBuilder::Box(size), material);
  // Held parts sit right in front of the camera and throw no shadow into the room.
  r.castShadows = false;
  return o;
}

// Makes an empty joint with no mesh. Children are placed relative to it, so moving or turning the
// pivot carries them along.
GameObject& Pivot(World& world, GameObject& parent, const std::string& name, Vector3 at, Vector3 euler = {}) {
  GameObject& o = world.CreateObject(name, &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(Quaternion::Euler(euler));
  return o;
}

}  // namespace

// Lets the material glow with 22% of its own colour, so a held model does not go black in a dark
// room. The skin colour (0.78, 0.6, 0.48) gives about (0.17, 0.13, 0.11). The value is taken at
// the time of the call: a base colour changed later needs another call.
void GiveHeldModelFill(Material& material) {
  const Color& c = material.baseColor;
  material.emissive = Color{c.r * 0.22f, c.g * 0.22f, c.b * 0.22f};
}

namespace {

// The materials are shared by pointer among all the weapons and the kit, so a change to one shows
// on every part that uses it.
struct Materials {
  std::shared_ptr<Material> skin, sleeve, steel, dark, wood, polymer, blade, red, white, flash;
};

// Built on the first call and kept for the rest of the program. The const covers the pointers, not
// the materials behind them, so a caller can still alter a shared material by accident.
const Materials& Palette() {
  static const Materials m = [] {
    Materials p;
    p.skin = Material::Make("ArmsSkin", Color{0.78f, 0.6f, 0.48f});
    p.sleeve = Material::Make("ArmsSleeve", Color{0.24f, 0.3f, 0.2f}, TexturePattern::Camouflage);
    p.steel = Material::Make("GunSteel", Color{0.42f, 0.44f, 0.47f}, TexturePattern::Metal);
    p.dark = Material::Make("GunDark", Color{0.27f, 0.27f, 0.3f}, TexturePattern::Metal);
    p.wood = Material::Make("GunWood", Color{0.5f, 0.3f, 0.16f}, TexturePattern::WoodPlanks);
    p.polymer = Material::Make("GunPolymer", Color{0.3f, 0.28f, 0.25f});
    p.blade = Material::Make("KnifeBlade", Color{0.8f, 0.82f, 0.85f}, TexturePattern::Metal);
    p.red = Material::Make("KitRed", Color{0.75f, 0.1f, 0.1f});
    p.white = Material::Make("KitWhite", Color{0.95f, 0.95f, 0.95f});
    for (const auto& m : {p.skin, p.sleeve, p.steel, p.dark, p.wood, p.polymer, p.blade, p.red, p.white})
      GiveHeldModelFill(*m);
    return p;
  }();
  return m;
}

// The viewer's two arms reaching from below the camera to the grip points.
void Arms(World& world, GameObject& rig, Vector3 rightGrip, Vector3 leftGrip) {
  // Grips and shoulders are given in the rig's space. Each arm is a chain of pivots, arm, forearm
  // and hand, so turning one joint moves everything beyond it.
  const Materials& m = Palette();
  struct Side {
    const char* arm;
    const char* forearm;
    const char* hand;
    Vector3 shoulder;
    Vector3 grip;
  };
  const Side sides[] = {{"ArmR", "ForearmR", "HandR", {0.2f, -0.32f, -0.18f}, rightGrip},
                        {"ArmL", "ForearmL", "HandL", {-0.2f, -0.32f, -0.12f}, leftGrip}};
  for (const Side& s : sides) {
    const Vector3 reach = s.grip - s.shoulder;
    // The elbow is the midpoint between shoulder and grip, lowered by 0.03 so that the arm looks
    // bent. For a right grip at (0, -0.05, -0.03) and the shoulder at (0.2, -0.32, -0.18), it
    // lands at (0.1, -0.215, -0.105).
    const Vector3 elbow = s.shoulder + reach * 0.5f + Vector3{0, -0.03f, 0};
    // Each segment points along its local +z toward the next joint.
    GameObject& arm = Pivot(world, rig, s.arm, s.shoulder);
    arm.transform().SetLocalRotation(Quaternion::LookRotation(elbow - s.shoulder));
    // The sleeve box is as long as this distance and centred at half of it, so it runs exactly
    // from shoulder to elbow. The forearm pivot then starts at z = upper, where the sleeve ends.
    const float upper = (elbow - s.shoulder).Magnitude();
    Part(world, arm, "Sleeve", {0, 0, upper * 0.5f}, {0.075f, 0.075f, upper}, m.sleeve);
    GameObject& forearm = Pivot(world, arm, s.forearm, {0, 0, upper});
    forearm.transform().SetRotation(Quaternion::LookRotation(s.grip - elbow));
    const float lower = (s.grip - elbow).Magnitude();
    Part(world, forearm, "Skin", {0, 0, lower * 0.5f}, {0.06f, 0.055f, lower}, m.skin);
    // Placed at the forearm's far end, which is the grip point.
    GameObject& hand = Pivot(world, forearm, s.hand, {0, 0, lower});
    Part(world, hand, "Palm", {0, -0.01f, 0.02f}, {0.07f, 0.04f, 0.08f}, m.skin);
  }
}

// Selects the model, the muzzle position, the hand positions and the settings that differ between
// melee, shotgun and the others.
enum class Kind { Knife, Pistol, Shotgun, Rifle };

// The weapon model along +z, its muzzle point, and the parts that take an upgrade material.
struct Model {
  // Set for every kind. On the knife it marks a point near the tip, and the trail is attached
  // there.
  GameObject* muzzle = nullptr;
  // Stays null except on the rifle, so test it before use.
  GameObject* cartridge = nullptr;  // the round that shows on top of the magazine
  // Where casings appear; its rotation decides which way they fly.
  GameObject* casingPoint = nullptr;
  // Holds just the parts passed through `keep`; guards, sights, magazines and the knife's tip are
  // left out and keep their own material.
  std::vector<Ref<MeshRenderer>> meshes;
};

Model WeaponModel(World& world, GameObject& weapon, Kind kind) {
  const Materials& m = Palette();
  Model model;
  // Records the part's renderer in the model. It captures `model` by reference, so it must not
  // outlive this function.
  auto keep = [&model](GameObject& part) {
    model.meshes.emplace_back(part.GetComponent<MeshRenderer>());
    return &part;
  };
  switch (kind) {
    case Kind::Knife:
      keep(Part(world, weapon, "Handle", {0, 0, 0.0f}, {0.03f, 0.035f, 0.12f}, m.polymer));
      Part(world, weapon, "Guard", {0, 0, 0.065f}, {0.07f, 0.015f, 0.012f}, m.steel);
      keep(Part(world, weapon, "Blade", {0, 0.005f, 0.15f}, {0.008f, 0.035f, 0.17f}, m.blade));
      Part(world, weapon, "Tip", {0, 0.0f, 0.245f}, {0.008f, 0.02f, 0.03f}, m.blade, {-20, 0, 0});
      break;
    case Kind::Pistol:
      keep(Part(world, weapon, "Slide", {0, 0.035f, 0.06f}, {0.032f, 0.032f, 0.19f}, m.dark));
      keep(Part(world, weapon, "Frame", {0, 0.008f, 0.05f}, {0.03f, 0.022f, 0.15f}, m.polymer));
      keep(Part(world, weapon, "Grip", {0, -0.045f, -0.01f}, {0.03f, 0.1f, 0.045f}, m.polymer, {-15, 0, 0}));
      Part(world, Pivot(world, weapon, "Magazine", {0, -0.09f, -0.02f}), "Mag", {}, {0.024f, 0.02f, 0.035f}, m.steel);
      Part(world, weapon, "Sight", {0, 0.056f, 0.14f}, {0.006f, 0.01f, 0.008f}, m.steel);
      break;
    case Kind::Shotgun:
      keep(Part(world, weapon, "Barrel", {0, 0.03f, 0.22f}, {0.032f, 0.032f, 0.62f}, m.steel));
      keep(Part(world, weapon, "Tube", {0, -0.005f, 0.2f}, {0.028f, 0.028f, 0.5f}, m.dark));
      keep(Part(world, weapon, "Pump", {0, -0.008f, 0.28f}, {0.05f, 0.045f, 0.16f}, m.wood));
      keep(Part(world, weapon, "Receiver", {0, 0.01f, -0.06f}, {0.045f, 0.07f, 0.16f}, m.dark));
      keep(Part(world, weapon, "Stock", {0, -0.03f, -0.27f}, {0.04f, 0.08f, 0.28f}, m.wood, {8, 0, 0}));
      // An empty pivot: it has no mesh, but gives the shotgun a child named "Magazine" like the
      // pistol's and the rifle's. The knife has none.
      Pivot(world, weapon, "Magazine", {0, -0.01f, 0.1f});
      break;
    case Kind::Rifle:
      keep(Part(world, weapon, "Receiver", {0, 0.02f, 0.0f}, {0.045f, 0.06f, 0.26f}, m.dark));
      keep(Part(world, weapon, "Handguard", {0, 0.025f, 0.22f}, {0.05f, 0.05f, 0.2f}, m.wood));
      keep(Part(world, weapon, "Barrel", {0, 0.035f, 0.4f}, {0.018f, 0.018f, 0.2f}, m.steel));
      Part(world, weapon, "FrontSight", {0, 0.065f, 0.42f}, {0.008f, 0.03f, 0.01f}, m.steel);
      keep(Part(world, weapon, "Stock", {0, -0.01f, -0.25f}, {0.04f, 0.07f, 0.25f}, m.wood, {6, 0, 0}));
      keep(Part(world, weapon, "Grip", {0, -0.05f, -0.06f}, {0.03f, 0.08f, 0.04f}, m.polymer, {-18, 0, 0}));
      {
        // The magazine and its cartridge hang on this tilted pivot, so both move together when it
        // is animated.
        GameObject& magazine = Pivot(world, weapon, "Magazine", {0, -0.06f, 0.06f}, {15, 0, 0});
        Part(world, magazine, "Mag", {0, -0.03f, 0}, {0.03f, 0.12f, 0.06f}, m.steel);
        // The magazine box reaches up to -0.03 + 0.06 = 0.03, and the cartridge is centred at
        // 0.035 with a half height of 0.006, so it rests on the top with a slight overlap.
        model.cartridge = &Part(world, magazine, "Cartridge", {0, 0.035f, 0}, {0.012f, 0.012f, 0.045f},
                                Material::Make("Brass", Color{0.8f, 0.62f, 0.25f}, TexturePattern::Gold));
      }
      break;
  }
  // These follow the front end of each model and must be changed with it. The shotgun's barrel
  // ends at 0.22 + 0.31 = 0.53, so its muzzle is at 0.54; the pistol's slide ends at 0.155, with
  // the muzzle at 0.16.
  const float muzzleZ = kind == Kind::Pistol ? 0.16f : kind == Kind::Shotgun ? 0.54f : kind == Kind::Rifle ? 0.5f : 0.25f;
  const float muzzleY = kind == Kind::Pistol ? 0.035f : kind == Kind::Knife ? 0 : 0.03f;
  model.muzzle = &Pivot(world, weapon, "MuzzlePoint", {0, muzzleY, muzzleZ});
  // Turned 80 degrees about y. A casing spawned with this rotation sends its forward speed of 1.6
  // mostly sideways: about 1.58 to the side and 0.28 along the barrel.
  model.casingPoint = &Pivot(world, weapon, "CasingPoint", {0.03f, 0.04f, 0.0f}, {0, 80, 0});
  return model;
}

// Sets the layer on the object and on every descendant present now. Children added afterwards are
// not covered, so call it when the hierarchy is complete.
void SetLayerDeep(GameObject& object, int layer) {
  object.SetLayer(layer);
  for (Transform* child : object.transform().children()) SetLayerDeep(child->gameObject(), layer);
}

// --- impacts and casings ----------------------------------------------------------------------

GameObject& ImpactTemplate(World& world, const std::string& name, Color mark, Color dust, const char* clip,
                           float lifetime) {
  // Makes a template for one surface: a small mark, a puff of dust and a sound. `clip` must not be
  // null, since it is assigned to a std::string below.
  GameObject& t = world.CreateTemplate(name);
  GameObject& decal = world.CreateObject("Mark", &t);
  // The mark is 0.004 thick, so it spans 0.002 to 0.006 along local +z. The gap keeps it from
  // lying in the same plane as the surface and flickering.
  decal.transform().SetLocalPosition({0, 0, 0.004f});
  AddMesh(decal, MeshBuilder::Box({0.07f, 0.07f, 0.004f}), Material::Make(name + "Mark", mark)).castShadows = false;
  ParticleSystem& puff = t.AddComponent<ParticleSystem>();
  puff.looping = false;
  puff.duration = 0.3f;
  // There is no steady stream: the single burst of 8 at time 0 is the whole puff. Its particles
  // live 0.5 s at most, less than the shortest effect lifetime used here (1.5 s), so the puff is
  // not cut off.
  puff.emissionRate = 0;
  puff.bursts = {{0.0f, 8}};
  puff.startLifetimeMin = 0.25f;
  puff.startLifetimeMax = 0.5f;
  puff.startSpeedMin = 0.6f;
  puff.startSpeedMax = 1.8f;
  puff.startSizeMin = 0.02f;
  puff.startSizeMax = 0.05f;
  puff.startColor = dust;
  // Keeps the dust colour and fades only the alpha, so the particles vanish without shifting
  // towards black.
  puff.endColor = Color{dust.r, dust.g, dust.b, 0};
  puff.gravityModifier = 0.4f;
  puff.shape = ParticleShape::Cone;
  puff.shapeAngle = 35;
  // Ordinary blending lets dark dust cover what is behind it; additive blending could only
  // brighten.
  puff.additiveBlend = false;
  ShortLivedEffect& effect = t.AddComponent<ShortLivedEffect>();
  effect.lifetime = lifetime;
  effect.clipName = clip;
  return t;
}

// The finished template set, built once and handed to every weapon.
struct Impacts {
  game::templates set;
};

// For metal, wood, concrete and dirt there are two templates with the same look and sound. The
// plain one lasts 3 s and the static one 8 s.
Impacts BuildImpacts(World& world) {
  Impacts i;
  game::templates& t = i.set;
  const Color metal{0.15f, 0.15f, 0.16f}, wood{0.25f, 0.16f, 0.08f}, concrete{0.2f, 0.2f, 0.2f}, dirt{0.22f, 0.17f, 0.1f};
  const Color blood{0.45f, 0.04f, 0.03f};
  t.metalImpactTemplate = Ref<GameObject>(&ImpactTemplate(world, "MetalImpact", metal, {1, 0.8f, 0.4f, 1}, "impact_metal", 3));
  t.metalImpactStaticTemplate =
      Ref<GameObject>(&ImpactTemplate(world, "MetalImpactStatic", metal, {1, 0.8f, 0.4f, 1}, "impact_metal", 8));
  t.woodImpactTemplate = Ref<GameObject>(&ImpactTemplate(world, "WoodImpact", wood, {0.6f, 0.45f, 0.3f, 1}, "impact_wood", 3));
  t.woodImpactStaticTemplate =
      Ref<GameObject>(&ImpactTemplate(world, "WoodImpactStatic", wood, {0.6f, 0.45f, 0.3f, 1}, "impact_wood", 8));
  t.concreteImpactTemplate =
      Ref<GameObject>(&ImpactTemplate(world, "ConcreteImpact", concrete, {0.7f, 0.7f, 0.68f, 1}, "impact_concrete", 3));
  t.concreteImpactStaticTemplate = Ref<GameObject>(
      &ImpactTemplate(world, "ConcreteImpactStatic", concrete, {0.7f, 0.7f, 0.68f, 1}, "impact_concrete", 8));
  t.dirtImpactTemplate = Ref<GameObject>(&ImpactTemplate(world, "DirtImpact", dirt, {0.5f, 0.4f, 0.28f, 1}, "impact_dirt", 3));
  t.dirtImpactStaticTemplate =
      Ref<GameObject>(&ImpactTemplate(world, "DirtImpactStatic", dirt, {0.5f, 0.4f, 0.28f, 1}, "impact_dirt", 8));
  t.enemyImpactTemplate = Ref<GameObject>(&ImpactTemplate(world, "EnemyImpact", blood, {0.6f, 0.05f, 0.04f, 1}, "impact_flesh", 1.5f));
  // Works on the template just made, so it has to come after the enemy entry is filled in.
  DressBloodImpact(*t.enemyImpactTemplate);

  GameObject& casing = world.CreateTemplate("Casing");
  AddMesh(casing, MeshBuilder::Cylinder(0.005f, 0.02f, 6), Material::Make("Brass", Color{0.8f, 0.62f, 0.25f}, TexturePattern::Gold))
      .castShadows = false;
  ShortLivedEffect& fly = casing.AddComponent<ShortLivedEffect>();
  // Long enough for the flight: with an upward speed of 1.2 and gravity 9.81 the casing peaks
  // after about 0.12 s, roughly 0.07 above its start, and falls for the rest.
  fly.lifetime = 1.2f;
  fly.velocity = {0, 1.2f, 1.6f};
  fly.gravity = 9.81f;
  SetLayerDeep(casing, ItemsLayer);
  t.casingTemplate = Ref<GameObject>(&casing);
  return i;
}

// --- one weapon ------------------------------------------------------------------------------

struct WeaponDef {
  // The rows in BuildPlayerItems fill these fields by position, so a field added or moved here
  // must be added or moved in each row as well. `name` also becomes the item name and part of the
  // icon key.
  const char* name;
  Kind kind;
  int itemID;
  int slot;
  int maxUnit;
  int maxUnitStart;
  int damage;
  int magazine;
  float fireRate;
  bool automatic;
  const char* shot;
  float fireSeconds;
  float reloadSeconds;
  Vector3 hip;
  Vector3 aimed;
};

ArmControllerScript& BuildWeapon(World& world, GameObject& itemsCamera, const WeaponDef& def, const Impacts& impacts,
                                 Camera* gunCamera) {
  // Assembles one weapon from its row. The nesting matters: root carries item, animator and arm
  // script; Holder carries the aim script; WeaponRig holds the gun and the arms.
  GameObject& root = world.CreateObject(def.name, &itemsCamera);
  // All the weapons share one parent and overlap in view, so each starts switched off.
  root.SetActive(false);
  ItemData& item = root.AddComponent<ItemData>();
  item.itemID = def.itemID;
  item.itemName = def.name;
  // Must match a key registered in RegisterItemIcons: "Pistol" gives "item_Pistol". A new weapon
  // needs an icon entry under its own name.
  item.imageSprite = std::string("item_") + def.name;
  item.maxUnit = def.maxUnit;
  item.maxUnitStart = def.maxUnitStart;
  item.availableShortcut = def.slot;

  Animator& animator = root.AddComponent<Animator>();
  animator.SetController(WeaponController(def.fireSeconds, def.reloadSeconds));

  // Two sources, so the reload sound can be quieter and does not share a player with the shots.
  AudioSource& main = root.AddComponent<AudioSource>();
  AudioSource& reload = root.AddComponent<AudioSource>();
  reload.volume = 0.8f;

  // The holder sways and moves between hip and aim; the rig beneath it is animated.
  GameObject& holder = Pivot(world, root, "Holder", def.hip);
  // Shrinks everything beneath the holder: the shotgun's muzzle at z 0.54 ends up 0.378 in front
  // of the holder. Sizes in WeaponModel and Arms are before this scale.
  holder.transform().SetLocalScale({0.7f, 0.7f, 0.7f});
  game::AimScript& aim = holder.AddComponent<game::AimScript>();
  aim.defaultPosition = def.hip;
  // The knife's row has the same vector for hip and aimed, so aiming gives it no new position.
  aim.zoomPosition = def.aimed;
  aim.isMelee = def.kind == Kind::Knife;
  // Null when the rig has no items camera or that object has no Camera.
  aim.gunCamera = Ref<Camera>(gunCamera);
  AudioSource& aimSound = holder.AddComponent<AudioSource>();
  aimSound.clip = LoadClip("aim");
  aim.aimSound = Ref<AudioSource>(&aimSound);

  GameObject& rig = Pivot(world, holder, "WeaponRig", {});
  GameObject& weapon = Pivot(world, rig, "Weapon", {});
  Model model = WeaponModel(world, weapon, def.kind);
  const bool knife = def.kind == Kind::Knife;
  // The left hand depends on the kind: free at the lower left for the knife, beside the right hand
  // on the pistol, and 0.22 forward on the long guns.
  Arms(world, rig, knife ? Vector3{0, -0.02f, -0.02f} : Vector3{0, -0.05f, -0.03f},
       knife ? Vector3{-0.2f, -0.25f, 0.1f} : Vector3{0, -0.01f, def.kind == Kind::Pistol ? 0.0f : 0.22f});

  // Added after the model, because it takes the muzzle, the casing point and the meshes from it.
  ArmControllerScript& arms = root.AddComponent<ArmControllerScript>();
  arms.damage = def.damage;
  // Starts equal to the base damage; the magazine below likewise starts full.
  arms.currentDamage = def.damage;
  arms.maxAmmoInMag = def.magazine;
  arms.currentAmmoInMag = def.magazine;
  arms.MeleeSettings.isMeleeWeapon = knife;
  // The reach and radius, like the spread and pellet numbers further down, are written for every
  // weapon. The flags isMeleeWeapon and useShotgunSpread tell which weapon they are meant for.
  arms.MeleeSettings.hitDistance = 1.2f;
  arms.MeleeSettings.hitRadius = 0.35f;
  arms.ShootSettings.fireRate = def.fireRate;
  arms.ShootSettings.automaticFire = def.automatic;
  arms.ShootSettings.useShotgunSpread = def.kind == Kind::Shotgun;
  arms.ShootSettings.spreadSize = 1.4f;
  arms.ShootSettings.pellets = 12;
  arms.ReloadSettings.usesInsert = false;
  // A copy of the set of references: the weapons share the template objects but each has its own
  // list.
  arms.Templates = impacts.set;
  arms.Spawnpoints.bulletSpawnPoint = Ref<GameObject>(model.muzzle);
  arms.Spawnpoints.casingSpawnPoints = {Ref<GameObject>(model.casingPoint)};
  arms.ReloadSettings.casingOnReload = def.kind == Kind::Shotgun;
  arms.ReloadSettings.casingDelay = def.kind == Kind::Shotgun ? 0.3f : 0.0f;
  arms.AudioClips.mainAudioSource = Ref<AudioSource>(&main);
  arms.AudioClips.reloadAudioSource = Ref<AudioSource>(&reload);
  arms.AudioClips.shootSound = {LoadClip(def.shot)};
  arms.AudioClips.reloadSound = LoadClip("reload");
  arms.AudioClips.noBulletSound = LoadClip("empty_click");
  arms.currentMeshes = model.meshes;
  // True for the rifle alone. The other weapons leave the bullet settings at their defaults.
  if (model.cartridge) {
    arms.ReloadSettings.hasBulletInMag = true;
    arms.ReloadSettings.bulletInMag = {Ref<GameObject>(model.cartridge)};
  }
  arms.defaultMaterial = Palette().dark;

  if (knife) {
    TrailRenderer& trail = model.muzzle->AddComponent<TrailRenderer>();
    trail.time = 0.15f;
    trail.startWidth = 0.03f;
    arms.Components.weaponTrail = Ref<TrailRenderer>(&trail);
  } else {
    // Three flash sprites at the muzzle (front, side, top) and a short light.
    auto flash = [&](const char* name, Vector3 euler, Vector2 size, bool billboard) {
      // Each flash hangs on the muzzle pivot, 0.02 in front of it, and so follows the gun while it
      // sways and recoils.
      GameObject& o = Pivot(world, *model.muzzle, name, {0, 0, 0.02f}, euler);
      SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
      sprite.sprite = TexturePattern::MuzzleFlash;
      sprite.size = size;
      sprite.billboard = billboard;
      sprite.color = Color{1, 0.85f, 0.55f, 1};
      return Ref<SpriteRenderer>(&sprite);
    };
    // The pistol's flash is 70% of the size used on the long guns, so its front sprite is 0.098
    // wide instead of 0.14.
    const float s = def.kind == Kind::Pistol ? 0.7f : 1.0f;
    arms.Components.useMuzzleflash = true;
    // The front sprite turns to the camera. The side and top ones keep fixed angles along the
    // barrel, which gives the flash length when seen at a slant.
    arms.Components.frontMuzzle = flash("FrontMuzzle", {}, {0.14f * s, 0.14f * s}, true);
    arms.Components.sideMuzzle = flash("SideMuzzle", {0, 90, 0}, {0.22f * s, 0.09f * s}, false);
    arms.Components.topMuzzle = flash("TopMuzzle", {90, 90, 0}, {0.22f * s, 0.09f * s}, false);
    arms.Components.muzzleflashSideSprites = {static_cast<int>(TexturePattern::MuzzleFlash),
                                              static_cast<int>(TexturePattern::Glow)};
    GameObject& lightObject = Pivot(world, *model.muzzle, "MuzzleLight", {0, 0, 0.05f});
    Light& light = lightObject.AddComponent<Light>();
    light.type = LightType::Point;
    light.color = Color{1, 0.75f, 0.4f};
    light.intensity = 2.2f;
    light.range = 6;
    // A brief flash does not justify the cost of rendering shadows for a point light.
    light.shadows = false;
    arms.Components.useLightFlash = true;
    arms.Components.lightFlash = Ref<Light>(&light);
  }
  // Comes last, so that arms, flash sprites and light object are all on the layer.
  SetLayerDeep(root, ItemsLayer);
  // Lights are not on a camera layer: the flash lights the room as well.
  return arms;
}

// --- icons ---------------------------------------------------------------------------------


void RegisterItemIcons() {
  // Each entry is a rectangle as left, bottom, right, top in fractions of the icon, followed by
  // red, green and blue. y grows upwards: the pistol's slide fills 0.55 to 0.72 and its grip 0.18
  // to 0.56. The kit lists its red body before the white cross, so keep that order when rectangles
  // overlap.
  const uint8_t g = 210, d = 150;
  RegisterIcon("item_Pistol", {{0.25f, 0.55f, 0.78f, 0.72f, g, g, g}, {0.28f, 0.18f, 0.42f, 0.56f, d, d, d}});
  RegisterIcon("item_Knife", {{0.08f, 0.42f, 0.38f, 0.58f, d, d, d}, {0.36f, 0.36f, 0.4f, 0.64f, g, g, g},
                              {0.4f, 0.45f, 0.82f, 0.6f, 235, 235, 240}, {0.82f, 0.5f, 0.92f, 0.6f, 235, 235, 240}});
  RegisterIcon("item_Shotgun", {{0.02f, 0.33f, 0.24f, 0.55f, 170, 110, 60}, {0.22f, 0.44f, 0.42f, 0.64f, d, d, d},
                                {0.4f, 0.56f, 0.97f, 0.63f, g, g, g}, {0.55f, 0.44f, 0.74f, 0.55f, 170, 110, 60}});
  RegisterIcon("item_AssaultRifle", {{0.04f, 0.38f, 0.3f, 0.58f, 170, 110, 60}, {0.3f, 0.47f, 0.62f, 0.65f, d, d, d},
                                     {0.62f, 0.54f, 0.96f, 0.6f, g, g, g}, {0.45f, 0.16f, 0.55f, 0.48f, g, g, g},
                                     {0.32f, 0.24f, 0.39f, 0.48f, d, d, d}, {0.6f, 0.5f, 0.78f, 0.62f, 170, 110, 60}});
  RegisterIcon("item_FirstAidKit", {{0.3f, 0.12f, 0.7f, 0.88f, 200, 30, 30}, {0.46f, 0.25f, 0.54f, 0.75f, 245, 245, 245},
                                    {0.38f, 0.44f, 0.62f, 0.56f, 245, 245, 245}});
}

// --- the shortcut bar --------------------------------------------------------------------------

// The bar of six slot buttons ("ItemsShortcuts" with "ShortcutButton1".."6",
// each with an "Icon" image and a "Count" text), when the scene's interface
// has not built one.
void BuildShortcutBar(World& world, GameObject& canvas) {
  // The object names set here are what WireShortcutBar searches for, so the two functions must be
  // changed together.
  GameObject& bar = world.CreateObject("ItemsShortcuts", &canvas);
  UiRect& barRect = bar.AddComponent<UiRect>();
  // Anchor and pivot both sit at the bottom centre, so the bar stays centred at any canvas width,
  // 20 units above the edge.
  barRect.anchorMin = barRect.anchorMax = {0.5f, 0};
  barRect.pivot = {0.5f, 0};
  barRect.anchoredPosition = {0, 20};
  barRect.sizeDelta = {6 * 130.0f, 120};
  bar.AddComponent<CanvasGroup>();
  for (int slot = 1; slot <= 6; ++slot) {
    GameObject& button = world.CreateObject("ShortcutButton" + std::to_string(slot), &bar);
    UiRect& rect = button.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {0, 0.5f};
    // Button centres are 130 apart, starting half a step in: slot 1 at 65, slot 6 at 715 in a bar
    // 780 wide. With a width of 115, neighbours are 15 apart.
    rect.anchoredPosition = {65.0f + 130.0f * static_cast<float>(slot - 1), 0};
    rect.sizeDelta = {115, 110};
    button.AddComponent<Image>().color = Color{0.08f, 0.08f, 0.1f, 0.55f};
    button.AddComponent<Button>();

    GameObject& iconObject = world.CreateObject("Icon", &button);
    iconObject.AddComponent<UiRect>().Stretch();
    // The icon covers the whole button; if it took part in raycasts, it would catch the clicks
    // meant for the button.
    iconObject.AddComponent<Image>().raycastTarget = false;

    GameObject& keyObject = world.CreateObject("Key", &button);
    UiRect& keyRect = keyObject.AddComponent<UiRect>();
    keyRect.anchorMin = keyRect.anchorMax = {0, 1};
    keyRect.pivot = {0, 1};
    keyRect.anchoredPosition = {6, -2};
    keyRect.sizeDelta = {40, 36};
    Text& keyText = keyObject.AddComponent<Text>();
    keyText.text = std::to_string(slot);
    keyText.fontSize = 26;
    keyText.alignment = TextAnchor::UpperLeft;

    GameObject& countObject = world.CreateObject("Count", &button);
    UiRect& countRect = countObject.AddComponent<UiRect>();
    countRect.anchorMin = countRect.anchorMax = {1, 0};
    countRect.pivot = {1, 0};
    countRect.anchoredPosition = {-6, 2};
    countRect.sizeDelta = {60, 40};
    Text& count = countObject.AddComponent<Text>();
    count.fontSize = 30;
    count.alignment = TextAnchor::LowerRight;
    // Hidden at first, so a slot with nothing to count shows no number.
    count.SetEnabled(false);
  }
}

// Gives every slot button its shortcut: slot 5 is the first-aid kit's and
// heals; the others equip. With `keys` the component reads the slot actions
// of the key map itself (a scene whose interface binds the keys to the
// buttons leaves it off).
void WireShortcutBar(GameObject& bar, bool keys) {
  // Works on a bar from BuildShortcutBar as well as on one the scene already had, so each child
  // and component is optional: what is not found is left unset.
  for (int slot = 1; slot <= 6; ++slot) {
    Transform* found = bar.transform().Find("ShortcutButton" + std::to_string(slot));
    if (!found) continue;
    GameObject& button = found->gameObject();
    game::GUIShortcut& shortcut = button.AddComponent<game::GUIShortcut>();
    shortcut.shortcutIndex = slot;
    if (keys) {
      // Slots count from 1 but key actions from 0, so slot 1 takes action 0 and slot 6 takes
      // action 5.
      shortcut.action = KeyMap::SlotAction(slot - 1);
      if (Transform* label = button.transform().Find("Key"))
        shortcut.keyLabel = Ref<Text>(label->gameObject().GetComponent<Text>());
    }
    if (Image* back = button.GetComponent<Image>()) {
      shortcut.frame = Ref<Image>(back);
      // Remembers the background colour as it is now, so it must be read before anything tints the
      // frame.
      shortcut.frameColor = back->color;
    }
    if (Transform* icon = button.transform().Find("Icon"))
      if (Image* image = icon->gameObject().GetComponent<Image>()) {
        // White is the neutral tint, so the icon shows in its own colours.
        image->color = Color::White();
        shortcut.icon = Ref<Image>(image);
      }
    // The medic slot is the one whose shortcut is given a count text.
    if (slot == MedicKitSlot)
      if (Transform* count = button.transform().Find("Count"))
        shortcut.count = Ref<Text>(count->gameObject().GetComponent<Text>());
    Button* press = button.GetComponent<Button>();
    // Without a Button the shortcut keeps all that was set above; it just cannot be clicked.
    if (!press) continue;
    // The listeners capture this handle by value and resolve it at each click, so a click after
    // the shortcut is gone does nothing. Capturing the local reference would leave them with a
    // dangling one.
    Ref<game::GUIShortcut> handle(&shortcut);
    if (slot == MedicKitSlot)
      press->onClick.AddListener([handle] {
        if (game::GUIShortcut* s = handle.Get()) s->UseMedicItem();
      });
    else
      press->onClick.AddListener([handle] {
        if (game::GUIShortcut* s = handle.Get()) s->UseItem();
      });
  }
}

}  // namespace

// --- the player's items -------------------------------------------------------------------------

void BuildPlayerItems(World& world, const PlayerRig& rig, GameObject& canvas) {
  // Call this when the rig and the canvas exist. rig.player is dereferenced without a test, and so
  // is rig.camera when there is no items camera.
  RegisterItemIcons();
  const Impacts impacts = BuildImpacts(world);
  Camera* gunCamera = rig.itemsCamera ? rig.itemsCamera->GetComponent<Camera>() : nullptr;
  // Without an items camera, the weapons hang on the main camera object.
  GameObject& holder = rig.itemsCamera ? *rig.itemsCamera : *rig.camera;

  // The pistol's row reads: slot 1, maxUnit 8 with maxUnitStart 4, damage 25, magazine 12,
  // fireRate 400, not automatic, a 0.12 s shot and a 1.3 s reload, then the hip and aimed
  // positions.
  const WeaponDef defs[] = {
      {"Pistol", Kind::Pistol, PistolItemID, 1, 8, 4, 25, 12, 400, false, "gunshot_pistol", 0.12f, 1.3f,
       {0.11f, -0.12f, 0.36f}, {0, -0.08f, 0.36f}},
      {"Knife", Kind::Knife, KnifeItemID, 2, 1, 1, 45, 1, 0, false, "melee_swing", 0.3f, 1.0f,
       {0.15f, -0.14f, 0.34f}, {0.15f, -0.14f, 0.34f}},
      {"Shotgun", Kind::Shotgun, ShotgunItemID, 3, 6, 3, 14, 6, 70, false, "shotgun", 0.55f, 1.6f,
       {0.13f, -0.15f, 0.5f}, {0, -0.08f, 0.42f}},
      {"AssaultRifle", Kind::Rifle, RifleItemID, 4, 5, 3, 30, 30, 600, true, "gunshot_rifle", 0.08f, 1.8f,
       {0.13f, -0.15f, 0.5f}, {0, -0.075f, 0.42f}},
  };
  std::vector<ItemData*> byID[2];
  ItemData* knife = nullptr;
  ItemData* pistol = nullptr;
  std::vector<ItemData*> weapons;
  for (const WeaponDef& def : defs) {
    ArmControllerScript& arms = BuildWeapon(world, holder, def, impacts, gunCamera);
    // The item sits on the same object as the arm script, which is why it can be fetched from
    // there.
    ItemData* item = arms.GetComponent<ItemData>();
    weapons.push_back(item);
    // Picked out by ID and not by row, so the table can be reordered without changing the starter
    // items.
    if (def.itemID == KnifeItemID) knife = item;
    if (def.itemID == PistolItemID) pistol = item;
  }

  // The first-aid kit: used from its slot, never held.
  GameObject& kitObject = world.CreateObject("FirstAidKit", &holder);
  kitObject.SetActive(false);
  ItemData& kit = kitObject.AddComponent<ItemData>();
  kit.itemID = MedicKitItemID;
  kit.itemName = "FirstAidKit";
  kit.imageSprite = "item_FirstAidKit";
  kit.usableItem = true;
  kit.maxUnit = 4;
  kit.availableShortcut = MedicKitSlot;
  kitObject.AddComponent<game::MedicBagLoot>();
  const Materials& m = Palette();
  GameObject& box = Part(world, kitObject, "Box", {0.1f, -0.12f, 0.3f}, {0.14f, 0.09f, 0.05f}, m.red);
  // The box is 0.05 deep, so its near face is at -0.025. The strips are 0.004 thick and centred at
  // -0.027, which puts them flat on that face.
  Part(world, box, "CrossV", {0, 0, -0.027f}, {0.02f, 0.06f, 0.004f}, m.white);
  Part(world, box, "CrossH", {0, 0, -0.027f}, {0.06f, 0.02f, 0.004f}, m.white);
  SetLayerDeep(kitObject, ItemsLayer);

  // The registry in item-ID order: the order of shop rows.
  GameObject& managerObject = world.CreateObject("ItemManager");
  game::ItemManager& manager = managerObject.AddComponent<game::ItemManager>();
  auto id = [](const ItemData* item) { return item->itemID; };
  std::sort(weapons.begin(), weapons.end(), [&](const ItemData* a, const ItemData* b) { return id(a) < id(b); });
  for (ItemData* item : weapons) manager.itemsList.emplace_back(item);
  // Added after the sort, so the list stays in ID order only as long as MedicKitItemID is higher
  // than the weapon IDs.
  manager.itemsList.emplace_back(&kit);

  GameObject& player = *rig.player;
  AudioSource& switchSound = player.AddComponent<AudioSource>();
  game::FP_SwitchWeapon& switcher = player.AddComponent<game::FP_SwitchWeapon>();
  switcher.reloadAudioSource = Ref<AudioSource>(&switchSound);
  switcher.itemManager = Ref<game::ItemManager>(&manager);
  game::PlayerInventory& inventory = player.AddComponent<game::PlayerInventory>();
  inventory.itemManager = Ref<game::ItemManager>(&manager);
  inventory.switchWeapon = Ref<game::FP_SwitchWeapon>(&switcher);
  // The player begins with knife, pistol and kit. Shotgun and rifle are in the manager's list but
  // not among the starters.
  for (ItemData* starter : {knife, pistol, &kit}) inventory.starterItems.push_back({Ref<ItemData>(starter)});
  // Switcher and inventory refer to each other, so this link can be set only once both exist.
  switcher.playerInventory = Ref<game::PlayerInventory>(&inventory);

  GameObject* bar = world.Find("ItemsShortcuts");
  // A bar built here also gets its key actions; for a bar found in the scene they stay off, or one
  // key press could act twice.
  const bool ownBar = bar == nullptr;
  if (ownBar) {
    BuildShortcutBar(world, canvas);
    // BuildShortcutBar returns nothing, so the new bar is looked up by name.
    bar = world.Find("ItemsShortcuts");
  }
  if (bar) WireShortcutBar(*bar, ownBar);
}

// Sets out two rows under `parent`, both starting at x0 with steps of 1.4: six fixed targets from
// x0 to x0 + 7, and four loose boxes 2.5 lower in z.
void BuildSurfaceTargets(World& world, GameObject& parent, float x0, float z) {
  struct Surface {
    const char* tag;
    Color color;
    TexturePattern pattern;
  };
  const Surface surfaces[] = {
      {"Metal (Static)", {0.45f, 0.47f, 0.5f}, TexturePattern::Metal},
      {"Wood (Static)", {0.55f, 0.38f, 0.22f}, TexturePattern::WoodPlanks},
      {"Concrete (Static)", {0.6f, 0.6f, 0.58f}, TexturePattern::Concrete},
      {"Dirt (Static)", {0.4f, 0.3f, 0.18f}, TexturePattern::None},
      {"Enemy (Static)", {0.5f, 0.6f, 0.4f}, TexturePattern::ZombieSkin},
      {"Plank", {0.5f, 0.34f, 0.2f}, TexturePattern::WoodPlanks},
  };
  float x = x0;
  for (const Surface& surface : surfaces) {
    GameObject& target = world.CreateObject(std::string("SurfaceTarget ") + surface.tag, &parent);
    // The tag names the surface, and the same text is used in the object and material names.
    target.SetTag(surface.tag);
    // The string_view compares the text; comparing the char pointers would not be reliable. The
    // plank is wide and thin, 1.2 by 0.2, while the other targets are upright slabs.
    const Vector3 size = std::string_view(surface.tag) == "Plank" ? Vector3{1.2f, 0.2f, 0.05f} : Vector3{0.9f, 1.2f, 0.15f};
    // Centred at height 1.2, so a slab 1.2 high covers 0.6 to 1.8.
    target.transform().SetLocalPosition({x, 1.2f, z});
    AddMesh(target, MeshBuilder::Box(size), Material::Make(std::string("Surface ") + surface.tag, surface.color, surface.pattern));
    // Uses the same size as the mesh, so hits land where the target is seen.
    target.AddComponent<BoxCollider>().size = size;
    x += 1.4f;
  }
  // Loose crates that bullets push: metal and wood, with bodies.
  const Surface loose[] = {{"Metal", {0.35f, 0.4f, 0.45f}, TexturePattern::Metal},
                           {"Wood", {0.62f, 0.45f, 0.25f}, TexturePattern::WoodPlanks},
                           {"Concrete", {0.55f, 0.55f, 0.53f}, TexturePattern::Concrete},
                           {"Dirt", {0.42f, 0.32f, 0.2f}, TexturePattern::None}};
  // Starts the second row again from the left.
  x = x0;
  for (const Surface& surface : loose) {
    GameObject& box = world.CreateObject(std::string("LooseTarget ") + surface.tag, &parent);
    box.SetTag(surface.tag);
    // Half of the 0.5 edge, so the box rests with its underside at the parent's height 0.
    box.transform().SetLocalPosition({x, 0.25f, z - 2.5f});
    AddMesh(box, MeshBuilder::Box({0.5f, 0.5f, 0.5f}), Material::Make(std::string("Loose ") + surface.tag, surface.color, surface.pattern));
    box.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    // The body is what lets these boxes move; the targets in the first row have a collider alone
    // and stay put.
    Rigidbody& body = box.AddComponent<Rigidbody>();
    body.mass = 8;
    x += 1.4f;
  }
}

}  // namespace content
