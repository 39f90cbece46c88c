/*
 * Builds eight weapons as inactive objects under the items camera and enters each one's ItemData
 * into the scene's ItemManager. BuildArsenal walks a table of WeaponSheet rows and hands each to
 * BuildOne, which adds the item data, animator, sounds and aim holder, calls BuildModel for the
 * shape and GlovedArms for the hands, then wires the parts into an ArmControllerScript. The Model
 * struct carries muzzle, grips and moving parts from the shape to the wiring, so the model has to
 * exist before the arms and the script. The starter weapons must already hang under the camera,
 * because their impact templates are copied from there. Materials and the minigun's state machine
 * are made once, on first use, and shared.
 */
#include "content/Arsenal.h"
#include "content/Icons.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/Explosives.h"
#include "content/PlayerRig.h"
#include "content/Weapons.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiSystem.h"
#include "weapons/AimScript.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FlamethrowerScript.h"

namespace content {

using namespace platform;
using game::ArmControllerScript;
using game::ItemData;

/// Turns the minigun's barrel cluster while the weapon spins, winding up and down.
class MinigunBarrels : public Component {
  SKORRIN_COMPONENT(MinigunBarrels)
 public:
  // Set by BuildOne to the weapon root's animator, since the barrel cluster has none of its own. A
  // null animator counts as not spinning, so the barrels merely wind down.
  Ref<Animator> animator;
  float maxSpeed = 1400;  // degrees per second
  // Current rate in degrees per second, kept between 0 and maxSpeed by OnUpdate.
  float speed = 0;

  void OnUpdate() override {
    const Animator* a = animator.Get();
    const bool spinning = a && a->GetBool("Spin Up");
    const float dt = Time::deltaTime();
    // Winding up gains twice maxSpeed per second and winding down loses maxSpeed per second. With
    // 1400 that is half a second from rest to full speed and one second back to rest. The min and
    // max stop a long frame from overshooting either end.
    speed = spinning ? std::min(maxSpeed, speed + maxSpeed * 2 * dt) : std::max(0.0f, speed - maxSpeed * dt);
    // The cluster's z axis runs along the barrels, so a turn about z spins them in place. At rest
    // the transform is left untouched.
    if (speed > 0) transform().Rotate({0, 0, speed * dt});
  }
  static void Reflect(Reflector<MinigunBarrels>& r) {
    r.Field("maxSpeed", &MinigunBarrels::maxSpeed).Field("speed", &MinigunBarrels::speed);
  }
};

namespace {

// Chooses the shape in BuildModel and the wiring in BuildOne; both switches need a case for a new
// kind. The hand, smoke and flash grenades share Grenade and differ by their sheet's projectile
// and paint.
enum class Kind { Smg, RocketLauncher, GrenadeLauncher, Grenade, Flamethrower, Minigun };

// Materials shared by all the weapon models, so changing one at run time changes every part that
// uses it.
struct Palette {
  std::shared_ptr<Material> glove, sleeve, dark, steel, olive, tan, red, brass, tank, copper;
};

// Built on the first call and kept for the life of the program; later calls return the same
// materials.
const Palette& Colours() {
  static const Palette p = [] {
    Palette c;
    c.glove = Material::Make("ArsenalGlove", Color{0.2f, 0.19f, 0.18f});
    c.sleeve = Material::Make("ArsenalSleeve", Color{0.32f, 0.3f, 0.26f}, TexturePattern::Camouflage);
    c.dark = Material::Make("ArsenalDark", Color{0.26f, 0.26f, 0.29f}, TexturePattern::Metal);
    c.steel = Material::Make("ArsenalSteel", Color{0.5f, 0.52f, 0.55f}, TexturePattern::Metal);
    c.olive = Material::Make("ArsenalOlive", Color{0.3f, 0.35f, 0.2f}, TexturePattern::Metal);
    c.tan = Material::Make("ArsenalTan", Color{0.62f, 0.52f, 0.36f});
    c.red = Material::Make("ArsenalRed", Color{0.65f, 0.12f, 0.08f}, TexturePattern::Metal);
    c.brass = Material::Make("ArsenalBrass", Color{0.75f, 0.6f, 0.25f}, TexturePattern::Gold);
    c.tank = Material::Make("ArsenalTank", Color{0.7f, 0.55f, 0.1f}, TexturePattern::Metal);
    c.copper = Material::Make("ArsenalCopper", Color{0.6f, 0.35f, 0.2f}, TexturePattern::Metal);
    // The braced list copies the shared pointers, not the materials, so the fill reaches the very
    // materials held in the palette. A new palette entry has to be added to this list too, or it
    // goes without the fill.
    for (const auto& m : {c.glove, c.sleeve, c.dark, c.steel, c.olive, c.tan, c.red, c.brass, c.tank, c.copper})
      GiveHeldModelFill(*m);
    return c;
  }();
  return p;
}

// Creates an empty child; position and Euler angles in degrees are relative to the parent. Box,
// Tube and the effect builders below all place their objects through it.
GameObject& Node(World& world, GameObject& parent, const std::string& name, Vector3 at, Vector3 euler = {}) {
  GameObject& o = world.CreateObject(name, &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(Quaternion::Euler(euler));
  return o;
}

// The box is centred on the given point, so a part's ends lie half its size to either side. Held
// parts cast no shadows.
GameObject& Box(World& world, GameObject& parent, const std::string& name, Vector3 at, Vector3 size,
                const std::shared_ptr<Material>& material, Vector3 euler = {}) {
  GameObject& o = Node(world, parent, name, at, euler);
  AddMesh(o, MeshBuilder::Box(size), material).castShadows = false;
  return o;
}

// A tube along +z.
GameObject& Tube(World& world, GameObject& parent, const std::string& name, Vector3 at, float radius, float length,
                 const std::shared_ptr<Material>& material, int sides = 10) {
  // The cylinder mesh stands along y; the quarter turn about x lays it along z. The object itself
  // is turned, so anything parented to a tube would be turned with it.
  GameObject& o = Node(world, parent, name, at, {90, 0, 0});
  AddMesh(o, MeshBuilder::Cylinder(radius, length, sides), material).castShadows = false;
  return o;
}

// Gloved arms from below the camera to the two grips.
void GlovedArms(World& world, GameObject& rig, Vector3 rightGrip, Vector3 leftGrip) {
  // Each arm is a chain of two nodes, upper arm and forearm, whose z axes point along the limb.
  // The boxes inside can then be placed by distance along z alone.
  const Palette& c = Colours();
  const struct {
    const char* name;
    Vector3 shoulder, grip;
  } sides[] = {{"ArmR", {0.22f, -0.34f, -0.2f}, rightGrip}, {"ArmL", {-0.22f, -0.34f, -0.14f}, leftGrip}};
  for (const auto& s : sides) {
    // The elbow is the midpoint between shoulder and grip, lowered by 4 cm for a natural bend. For
    // the default right grip (0, -0.05, -0.03) the midpoint is (0.11, -0.195, -0.115) and the
    // elbow (0.11, -0.235, -0.115).
    const Vector3 elbow = s.shoulder + (s.grip - s.shoulder) * 0.5f + Vector3{0, -0.04f, 0};
    GameObject& arm = Node(world, rig, s.name, s.shoulder);
    arm.transform().SetLocalRotation(Quaternion::LookRotation(elbow - s.shoulder));
    const float upper = (elbow - s.shoulder).Magnitude();
    Box(world, arm, "Sleeve", {0, 0, upper * 0.5f}, {0.08f, 0.08f, upper}, c.sleeve);
    GameObject& forearm = Node(world, arm, "Forearm", {0, 0, upper});
    forearm.transform().SetRotation(Quaternion::LookRotation(s.grip - elbow));
    const float lower = (s.grip - elbow).Magnitude();
    // Centred at 45% of the forearm and 90% of it long, the cuff runs from the elbow to nine
    // tenths of the way. The glove covers the rest, from 3 cm before the grip to 6 cm past it.
    Box(world, forearm, "Cuff", {0, 0, lower * 0.45f}, {0.066f, 0.062f, lower * 0.9f}, c.sleeve);
    Box(world, forearm, "Glove", {0, -0.01f, lower + 0.015f}, {0.075f, 0.045f, 0.09f}, c.glove);
  }
}

// What BuildModel hands back to BuildOne. The raw pointers serve only while the weapon is being
// built; BuildOne turns those it keeps into Refs. A null shown, barrels or magazine means that the
// kind has no such part.
struct Model {
  GameObject* muzzle = nullptr;
  GameObject* shown = nullptr;    // the projectile shown on the weapon
  GameObject* barrels = nullptr;  // the minigun's cluster
  GameObject* magazine = nullptr;
  std::vector<Ref<MeshRenderer>> meshes;
  // Hand positions in the weapon's space. They also hold in the rig's space, where GlovedArms uses
  // them, because the Weapon node sits at the rig's origin without rotation. Moving or turning
  // that node would pull the hands off the grips.
  Vector3 rightGrip{0, -0.05f, -0.03f};
  Vector3 leftGrip{0, -0.02f, 0.2f};
};

Model BuildModel(World& world, GameObject& weapon, Kind kind, const ExplosiveTemplates& t, Color grenadePaint) {
  const Palette& c = Colours();
  Model m;
  // Records the part's renderer in m.meshes, which BuildOne passes on as currentMeshes, and
  // returns the part so that calls can be nested. The renderer must already be on the object.
  // Small trim such as sights, bands and chambers is left out by not wrapping it.
  auto keep = [&m](GameObject& o) -> GameObject& {
    m.meshes.emplace_back(o.GetComponent<MeshRenderer>());
    return o;
  };
  switch (kind) {
    case Kind::Smg:
      keep(Box(world, weapon, "Receiver", {0, 0.02f, 0.02f}, {0.04f, 0.055f, 0.22f}, c.dark));
      keep(Tube(world, weapon, "Barrel", {0, 0.03f, 0.16f}, 0.012f, 0.14f, c.steel, 8));
      keep(Box(world, weapon, "Grip", {0, -0.045f, -0.04f}, {0.028f, 0.08f, 0.035f}, c.dark, {-12, 0, 0}));
      keep(Box(world, weapon, "Stock", {0, 0.01f, -0.18f}, {0.015f, 0.04f, 0.16f}, c.steel));
      // Remembered as an object of its own, because BuildOne uses its position as the point where
      // the dropped magazine appears.
      m.magazine = &Box(world, weapon, "Magazine", {0, -0.075f, 0.06f}, {0.022f, 0.12f, 0.03f}, c.steel, {8, 0, 0});
      // The barrel is centred at 0.16 and 0.14 long, so it ends at 0.23; the muzzle point sits 1
      // cm beyond. Move both together.
      m.muzzle = &Node(world, weapon, "MuzzlePoint", {0, 0.03f, 0.24f});
      m.leftGrip = {0, -0.05f, 0.07f};
      break;
    case Kind::RocketLauncher: {
      // Centred at 0.05 and 0.9 long, the tube runs from -0.4 to 0.5. Its mouth is therefore where
      // the loaded rocket's node is placed.
      keep(Tube(world, weapon, "Tube", {0.02f, 0.06f, 0.05f}, 0.055f, 0.9f, c.olive, 12));
      keep(Box(world, weapon, "Grip", {0.02f, -0.03f, -0.03f}, {0.03f, 0.09f, 0.04f}, c.dark, {-10, 0, 0}));
      keep(Box(world, weapon, "ForeGrip", {0.02f, -0.03f, 0.2f}, {0.03f, 0.08f, 0.035f}, c.dark));
      Box(world, weapon, "Sight", {-0.04f, 0.11f, 0.12f}, {0.02f, 0.05f, 0.04f}, c.dark);
      Box(world, weapon, "Band", {0.02f, 0.06f, -0.3f}, {0.12f, 0.12f, 0.03f}, c.red);
      // The rocket in the tube's mouth: shown while loaded.
      GameObject& loaded = Node(world, weapon, "LoadedRocket", {0.02f, 0.06f, 0.5f});
      // Both parts of the rocket hang under one node, so hiding or showing that node switches the
      // whole rocket.
      Tube(world, loaded, "Warhead", {}, 0.045f, 0.12f, c.olive, 8);
      Box(world, loaded, "Tip", {0, 0, 0.07f}, {0.04f, 0.04f, 0.04f}, c.tan, {0, 0, 45});
      m.shown = &loaded;
      // The rocket's tip reaches 0.5 + 0.07 + 0.02 = 0.59, so the muzzle point lies just ahead of
      // the rocket shown in the tube.
      m.muzzle = &Node(world, weapon, "MuzzlePoint", {0.02f, 0.06f, 0.62f});
      m.rightGrip = {0.02f, -0.06f, -0.03f};
      m.leftGrip = {0.02f, -0.06f, 0.2f};
      break;
    }
    case Kind::GrenadeLauncher: {
      // A revolving six-shot drum behind a short wide barrel.
      keep(Tube(world, weapon, "Barrel", {0, 0.035f, 0.2f}, 0.03f, 0.28f, c.steel, 10));
      // Six sides, one for each chamber drawn in the loop below.
      GameObject& drum = Tube(world, weapon, "Drum", {0, 0.02f, 0.0f}, 0.07f, 0.14f, c.dark, 6);
      keep(drum);
      for (int i = 0; i < 6; ++i) {
        // The chambers are spread by turning one offset of 4.2 cm about the drum's axis in steps
        // of 60 degrees. Chamber 0 is straight above the axis, chamber 3 straight below it. The z
        // of 0.071 puts each disc across the drum's front face, which lies at 0.07.
        const Quaternion turn = Quaternion::Euler(0, 0, 60.0f * static_cast<float>(i));
        Tube(world, weapon, "Chamber", Vector3{0, 0.02f, 0.071f} + turn * Vector3{0, 0.042f, 0}, 0.016f, 0.005f,
             c.brass, 6);
      }
      keep(Box(world, weapon, "Grip", {0, -0.06f, -0.1f}, {0.03f, 0.09f, 0.04f}, c.dark, {-14, 0, 0}));
      keep(Box(world, weapon, "Stock", {0, -0.02f, -0.25f}, {0.035f, 0.07f, 0.2f}, c.tan, {6, 0, 0}));
      keep(Box(world, weapon, "ForeGrip", {0, -0.03f, 0.2f}, {0.05f, 0.04f, 0.12f}, c.tan));
      m.muzzle = &Node(world, weapon, "MuzzlePoint", {0, 0.035f, 0.36f});
      m.leftGrip = {0, -0.04f, 0.2f};
      break;
    }
    case Kind::Grenade: {
      // A grenade in the right hand; the left hand hangs free.
      GameObject& held = Node(world, weapon, "HeldGrenade", {0, 0.0f, 0.02f});
      AddMesh(held, MeshBuilder::Sphere(0.05f, 6, 10), Material::Make("HeldGrenadePaint", grenadePaint, TexturePattern::Metal))
          .castShadows = false;
      Box(world, held, "Lever", {0.02f, 0.045f, 0}, {0.012f, 0.06f, 0.004f}, c.steel, {0, 0, -15});
      Box(world, held, "Pin", {-0.02f, 0.06f, 0}, {0.025f, 0.025f, 0.004f}, c.steel);
      // The lever and pin are children of the grenade, so they appear and vanish with it.
      m.shown = &held;
      // The point lies well in front of the hand and is pitched up by 8 degrees, so its forward
      // direction rises a little above the line of sight.
      m.muzzle = &Node(world, weapon, "MuzzlePoint", {0, 0.1f, 0.6f}, {-8, 0, 0});
      m.rightGrip = {0, -0.04f, -0.02f};
      // Far below and to the left of the weapon, so the left arm is not shown holding anything.
      m.leftGrip = {-0.22f, -0.3f, 0.1f};
      break;
    }
    case Kind::Flamethrower: {
      keep(Tube(world, weapon, "Lance", {0, 0.03f, 0.2f}, 0.02f, 0.42f, c.steel, 8));
      keep(Tube(world, weapon, "Shroud", {0, 0.03f, 0.36f}, 0.035f, 0.1f, c.dark, 10));
      keep(Box(world, weapon, "Body", {0, 0.0f, -0.05f}, {0.05f, 0.07f, 0.2f}, c.red));
      GameObject& tank = Node(world, weapon, "FuelTank", {0, -0.07f, 0.08f});
      keep(tank);
      AddMesh(tank, MeshBuilder::Capsule(0.05f, 0.26f, 10), c.tank).castShadows = false;
      tank.transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
      keep(Box(world, weapon, "Grip", {0, -0.05f, -0.12f}, {0.03f, 0.08f, 0.035f}, c.dark, {-12, 0, 0}));
      Node(world, weapon, "PilotFlame", {0, 0.0f, 0.42f});
      // The lance is centred at 0.2 and 0.42 long, ending at 0.41. The point 1 cm beyond is where
      // the flame stream starts.
      m.muzzle = &Node(world, weapon, "MuzzlePoint", {0, 0.03f, 0.42f});
      m.leftGrip = {0, -0.04f, 0.16f};
      break;
    }
    case Kind::Minigun: {
      // The barrels hang on a node of their own, set on the axis they turn about, so that
      // MinigunBarrels can rotate them while the housing stays still.
      GameObject& cluster = Node(world, weapon, "Barrels", {0, 0.02f, 0.22f});
      for (int i = 0; i < 6; ++i) {
        const Quaternion turn = Quaternion::Euler(0, 0, 60.0f * static_cast<float>(i));
        keep(Tube(world, cluster, "Barrel", turn * Vector3{0, 0.03f, 0}, 0.01f, 0.5f, c.steel, 6));
      }
      Tube(world, cluster, "Clamp", {0, 0, 0.18f}, 0.045f, 0.02f, c.dark, 8);
      m.barrels = &cluster;
      keep(Box(world, weapon, "Housing", {0, 0.02f, -0.1f}, {0.1f, 0.1f, 0.2f}, c.dark));
      keep(Box(world, weapon, "AmmoBox", {0.0f, -0.1f, -0.1f}, {0.09f, 0.1f, 0.14f}, c.olive));
      Box(world, weapon, "Belt", {0.05f, -0.03f, -0.02f}, {0.015f, 0.09f, 0.03f}, c.brass, {0, 0, 20});
      keep(Box(world, weapon, "TopHandle", {0, 0.1f, -0.08f}, {0.025f, 0.025f, 0.16f}, c.dark));
      // A child of the weapon, not of the cluster: otherwise the flash and light would whirl
      // around with the barrels. The barrels end at 0.22 + 0.25 = 0.47, just behind it.
      m.muzzle = &Node(world, weapon, "MuzzlePoint", {0, 0.02f, 0.5f});
      m.rightGrip = {0, -0.03f, -0.2f};
      // The same position as the top handle, so the left hand carries the gun from above while the
      // right holds it behind the housing.
      m.leftGrip = {0, 0.1f, -0.08f};
      break;
    }
  }
  (void)t;
  return m;
}

// Sets the layer on the object and on everything below it, recursively. Children attached later
// are not covered.
void SetLayerDeep(GameObject& object, int layer) {
  object.SetLayer(layer);
  for (Transform* child : object.transform().children()) SetLayerDeep(child->gameObject(), layer);
}

// The minigun keeps spinning while it fires: its machine has no "Fire" state
// for a shot to jump to, and no aimed-fire transition.
std::shared_ptr<const AnimatorController> MinigunController() {
  static const std::shared_ptr<const AnimatorController> made = [] {
    // Dereferencing copies the controller, so the erasures below leave the one returned by
    // WeaponController as it was.
    AnimatorController c = *WeaponController(0.1f, 1.0f);
    c.name = "Minigun";
    // The copy brings along the flag of a controller that was already built. It is cleared because
    // the states are about to change and BuildController has to process them afresh.
    c.resolved = false;
    for (AnimatorLayer& layer : c.layers) {
      // The states go first, then the transitions that led to the aimed shot, so no remaining
      // state points to an "Aim Fire" that is gone.
      std::erase_if(layer.states, [](const AnimatorState& state) { return state.name == "Fire" || state.name == "Aim Fire"; });
      for (AnimatorState& state : layer.states)
        std::erase_if(state.transitions, [](const AnimatorTransition& t) { return t.destination == "Aim Fire"; });
    }
    return BuildController(std::move(c));
  }();
  return made;
}

// One row of the arsenal's table. The rows are filled by position, so the order of these fields
// must match the rows in BuildArsenal.
struct WeaponSheet {
  // Serves as object name and item name, and with "item_" in front as the icon's name, so it has
  // to agree with ArsenalIcons.
  const char* name;
  Kind kind;
  int itemID;
  int maxUnit, maxUnitStart;
  int damage, magazine;
  float fireRate;
  const char* shot;
  // Passed to WeaponController for the timing of the states. The minigun's pair has no effect:
  // MinigunController gives its own 0.1 and 1.0, so a change must be made there.
  float fireSeconds, reloadSeconds;
  // Positions of the holder when carried and when aimed, relative to the weapon's root.
  Vector3 hip, aimed;
  // Null for weapons that launch nothing; BuildOne then leaves the script's projectile unset.
  GameObject* projectile = nullptr;
  Color paint = Color::White();
};

// Three flash sprites at the muzzle and a light, as bullet weapons show them.
void MuzzleFlash(World& world, GameObject& muzzle, ArmControllerScript& arms, float scale) {
  // Makes one sprite 2 cm ahead of the muzzle. The scale multiplies the size given: the front
  // flash of 0.14 becomes 0.112 on the submachine gun, at scale 0.8.
  auto flash = [&](const char* name, Vector3 euler, Vector2 size, bool billboard) {
    GameObject& o = Node(world, muzzle, name, {0, 0, 0.02f}, euler);
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = TexturePattern::MuzzleFlash;
    sprite.size = size * scale;
    sprite.billboard = billboard;
    sprite.color = Color{1, 0.82f, 0.5f, 1};
    return Ref<SpriteRenderer>(&sprite);
  };
  arms.Components.useMuzzleflash = true;
  // The front flash always turns to the camera. The other two are fixed planes along the barrel,
  // one upright and one lying flat, which give the flash length when seen at an angle.
  arms.Components.frontMuzzle = flash("FrontMuzzle", {}, {0.14f, 0.14f}, true);
  arms.Components.sideMuzzle = flash("SideMuzzle", {0, 90, 0}, {0.22f, 0.09f}, false);
  arms.Components.topMuzzle = flash("TopMuzzle", {90, 90, 0}, {0.22f, 0.09f}, false);
  arms.Components.muzzleflashSideSprites = {static_cast<int>(TexturePattern::MuzzleFlash),
                                            static_cast<int>(TexturePattern::Glow)};
}

// Adds the light and registers it as the script's flash light. It is returned so that a caller can
// adjust it afterwards, as the flamethrower does with range and position.
Light& MuzzleLight(World& world, GameObject& muzzle, ArmControllerScript& arms, Color color, float intensity) {
  GameObject& o = Node(world, muzzle, "MuzzleLight", {0, 0, 0.05f});
  Light& light = o.AddComponent<Light>();
  light.color = color;
  light.intensity = intensity;
  light.range = 7;
  light.shadows = false;
  arms.Components.useLightFlash = true;
  arms.Components.lightFlash = Ref<Light>(&light);
  return light;
}

// The back-blast and smoke of a launcher.
ParticleSystem& LaunchSmoke(World& world, GameObject& muzzle, bool backwards) {
  // For a back-blast the node is moved 0.7 behind the muzzle and turned half round, so the cone of
  // smoke points away from the target. Otherwise it sits at the muzzle and blows forward.
  GameObject& o = Node(world, muzzle, "LaunchSmoke", {0, 0, backwards ? -0.7f : 0.0f}, {0, backwards ? 180.0f : 0.0f, 0});
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  // Without this the smoke would puff as soon as the weapon is activated rather than at a shot.
  p.playOnAwake = false;
  p.looping = false;
  p.duration = 0.1f;
  // No steady emission: each play gives just the burst of 24 particles at time zero.
  p.emissionRate = 0;
  p.bursts = {{0, 24}};
  p.startLifetimeMin = 0.6f;
  p.startLifetimeMax = 1.3f;
  p.startSpeedMin = 1;
  p.startSpeedMax = 4;
  p.startSizeMin = 0.15f;
  p.startSizeMax = 0.35f;
  p.startColor = {0.75f, 0.73f, 0.7f, 0.6f};
  p.endColor = {0.6f, 0.6f, 0.6f, 0};
  p.endSizeFactor = 4;
  p.drag = 2;
  p.shapeAngle = 20;
  p.additiveBlend = false;
  return p;
}

// The flame stream: particles that fly, spread, rise and burn what they touch.
ParticleSystem& FlameStream(World& world, GameObject& muzzle) {
  // Builds the looping stream on its own node at the muzzle. FlamethrowerScript is added to the
  // same object as the particle system whose contacts deal the damage.
  GameObject& o = Node(world, muzzle, "FlameStream", {});
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  p.playOnAwake = false;
  p.looping = true;
  // At 140 a second and at most 1.1 seconds of life, about 154 particles are alive at once, well
  // under the cap of 600. Raising rate or lifetime far enough would run into that cap and thin the
  // stream.
  p.emissionRate = 140;
  p.maxParticles = 600;
  // About eight metres of reach.
  p.startLifetimeMin = 0.8f;
  p.startLifetimeMax = 1.1f;
  // Without drag a particle would travel between 9 x 0.8 = 7.2 and 12 x 1.1 = 13.2 metres; the
  // drag set below shortens that. Speed, lifetime and drag together set the weapon's reach.
  p.startSpeedMin = 9;
  p.startSpeedMax = 12;
  p.startSizeMin = 0.12f;
  p.startSizeMax = 0.2f;
  p.startColor = {1, 0.75f, 0.3f, 1};
  p.endColor = {0.7f, 0.12f, 0.02f, 0};
  p.endSizeFactor = 7;
  // Negative, so the flames drift upwards instead of falling.
  p.gravityModifier = -0.15f;
  p.drag = 0.8f;
  p.shapeAngle = 6;
  p.collisionEnabled = true;
  // Not the held items (8), the triggers (2), nor the layers the weapons never hit.
  p.collidesWith = ~((1u << 2) | (1u << 8) | (1u << 12) | (1u << 16));
  p.collisionRadius = 0.15f;
  p.bounce = 0.15f;
  p.lifetimeLoss = 0.4f;
  game::FlamethrowerScript& burn = o.AddComponent<game::FlamethrowerScript>();
  burn.damage = 4;  // per contact and physics step: a zombie in the stream burns within a second or two
  return p;
}

// Builds one weapon from its row and returns its script, still inactive. The order matters: the
// model supplies the grips for the arms, then muzzle, meshes and magazine for the script, and the
// layer is set at the end.
ArmControllerScript& BuildOne(World& world, GameObject& holderParent, const WeaponSheet& sheet, const game::templates& impacts,
                              Camera* gunCamera, const ExplosiveTemplates& explosives) {
  GameObject& root = world.CreateObject(sheet.name, &holderParent);
  // Switched off before any component is added, and nothing here switches it on again, so a
  // finished weapon stays hidden until it is equipped.
  root.SetActive(false);
  ItemData& item = root.AddComponent<ItemData>();
  item.itemID = sheet.itemID;
  item.itemName = sheet.name;
  // Must equal a name registered in ArsenalIcons, for example "item_Minigun" for the row
  // "Minigun".
  item.imageSprite = std::string("item_") + sheet.name;
  item.maxUnit = sheet.maxUnit;
  item.maxUnitStart = sheet.maxUnitStart;
  item.availableShortcut = 6;

  Animator& animator = root.AddComponent<Animator>();
  animator.SetController(sheet.kind == Kind::Minigun ? MinigunController()
                                                   : WeaponController(sheet.fireSeconds, sheet.reloadSeconds));
  AudioSource& main = root.AddComponent<AudioSource>();
  // A second source, so that the reload sound has its own volume and does not share the shot's
  // source.
  AudioSource& reload = root.AddComponent<AudioSource>();
  reload.volume = 0.8f;

  GameObject& holder = Node(world, root, "Holder", sheet.hip);
  game::AimScript& aim = holder.AddComponent<game::AimScript>();
  // The same position the holder was created with, so the weapon starts where the aiming script
  // expects it at rest.
  aim.defaultPosition = sheet.hip;
  aim.zoomPosition = sheet.aimed;
  // Grenades are marked as melee for the aiming script, and their rows give the same position for
  // hip and aimed.
  aim.isMelee = sheet.kind == Kind::Grenade;
  aim.gunCamera = Ref<Camera>(gunCamera);
  AudioSource& aimSound = holder.AddComponent<AudioSource>();
  aimSound.clip = LoadClip("aim");
  aim.aimSound = Ref<AudioSource>(&aimSound);

  GameObject& rig = Node(world, holder, "WeaponRig", {});
  GameObject& weapon = Node(world, rig, "Weapon", {});
  Model model = BuildModel(world, weapon, sheet.kind, explosives, sheet.paint);
  GlovedArms(world, rig, model.rightGrip, model.leftGrip);

  ArmControllerScript& arms = root.AddComponent<ArmControllerScript>();
  arms.damage = sheet.damage;
  arms.currentDamage = sheet.damage;
  arms.maxAmmoInMag = sheet.magazine;
  // The weapon starts with a full magazine; this and maxAmmoInMag come from the same column.
  arms.currentAmmoInMag = sheet.magazine;
  arms.ShootSettings.fireRate = sheet.fireRate;
  arms.Templates = impacts;
  // Every case of BuildModel sets the muzzle. The switch below dereferences it without a check, so
  // a new kind must set it as well.
  arms.Spawnpoints.bulletSpawnPoint = Ref<GameObject>(model.muzzle);
  arms.AudioClips.mainAudioSource = Ref<AudioSource>(&main);
  arms.AudioClips.reloadAudioSource = Ref<AudioSource>(&reload);
  arms.AudioClips.shootSound = {LoadClip(sheet.shot)};
  arms.AudioClips.reloadSound = LoadClip("reload");
  arms.AudioClips.noBulletSound = LoadClip("empty_click");
  arms.currentMeshes = model.meshes;
  arms.defaultMaterial = Colours().dark;
  if (sheet.projectile) arms.ShootSettings.projectile = Ref<GameObject>(sheet.projectile);
  // The rocket in the tube or the grenade in the hand. Other kinds show no projectile and leave
  // this unset.
  if (model.shown) arms.ShootSettings.currentProjectile = Ref<GameObject>(model.shown);
  game::shootSettings& s = arms.ShootSettings;
  switch (sheet.kind) {
    case Kind::Smg:
      s.automaticFire = true;
      s.accuracyNorm = 0.93f;
      MuzzleFlash(world, *model.muzzle, arms, 0.8f);
      MuzzleLight(world, *model.muzzle, arms, {1, 0.75f, 0.4f, 1}, 2);
      // The empty magazine drops at the reload.
      if (model.magazine && explosives.magazine) {
        // BuildArsenal clears the casing template in the shared impacts, so the submachine gun is
        // the one weapon here that gets one: the empty magazine, dropped from where the magazine
        // sits, a quarter second into the reload.
        arms.Templates.casingTemplate = Ref<GameObject>(explosives.magazine);
        arms.Spawnpoints.casingSpawnPoints = {Ref<GameObject>(model.magazine)};
        arms.ReloadSettings.casingOnReload = true;
        arms.ReloadSettings.casingDelay = 0.25f;
      }
      break;
    case Kind::RocketLauncher:
      s.projectileWeapon = true;
      s.reloadTime = 0.5f;
      MuzzleLight(world, *model.muzzle, arms, {1, 0.6f, 0.3f, 1}, 4);
      arms.Components.playSmoke = true;
      arms.Components.smokeParticles = Ref<ParticleSystem>(&LaunchSmoke(world, *model.muzzle, true));
      break;
    case Kind::GrenadeLauncher:
      s.grenadeLauncher = true;
      MuzzleLight(world, *model.muzzle, arms, {1, 0.7f, 0.35f, 1}, 3);
      arms.Components.playSmoke = true;
      arms.Components.smokeParticles = Ref<ParticleSystem>(&LaunchSmoke(world, *model.muzzle, false));
      break;
    case Kind::Grenade:
      s.grenade = true;
      s.throwDelay = 0.3f;
      break;
    case Kind::Flamethrower: {
      s.flamethrower = true;
      // The flame stream takes the slot that the launchers use for smoke, but playSmoke is left
      // alone.
      arms.Components.smokeParticles = Ref<ParticleSystem>(&FlameStream(world, *model.muzzle));
      Light& glow = MuzzleLight(world, *model.muzzle, arms, {1, 0.55f, 0.2f, 1}, 3);
      // Wider than the default 7 and moved 1.2 metres ahead of the muzzle, so the light comes from
      // within the flames rather than from the nozzle.
      glow.range = 9;
      glow.gameObject().transform().SetLocalPosition({0, 0, 1.2f});
      // The burning sound needs a looping source of its own, apart from the main source for single
      // sounds.
      AudioSource& loop = root.AddComponent<AudioSource>();
      loop.loop = true;
      arms.AudioClips.loopShootAudioSource = Ref<AudioSource>(&loop);
      arms.AudioClips.shootSound = {LoadClip("flamethrower_loop")};
      break;
    }
    case Kind::Minigun: {
      s.minigun = true;
      s.accuracyNorm = 0.9f;
      s.accuracyMin = 0.75f;
      MuzzleFlash(world, *model.muzzle, arms, 1.1f);
      MuzzleLight(world, *model.muzzle, arms, {1, 0.75f, 0.4f, 1}, 2.5f);
      AudioSource& loop = root.AddComponent<AudioSource>();
      loop.loop = true;
      // Shots and motor use separate looping sources, so the barrels can be heard turning before,
      // during and after the firing.
      AudioSource& spin = root.AddComponent<AudioSource>();
      spin.loop = true;
      arms.AudioClips.loopShootAudioSource = Ref<AudioSource>(&loop);
      arms.AudioClips.minigunSpinAudioSource = Ref<AudioSource>(&spin);
      arms.AudioClips.minigunSpinSound = LoadClip("minigun_spin");
      if (model.barrels) {
        MinigunBarrels& turn = model.barrels->AddComponent<MinigunBarrels>();
        // The cluster reads "Spin Up" from the root's animator, the one MinigunController drives,
        // so barrels and state machine stay in step.
        turn.animator = Ref<Animator>(&animator);
      }
      break;
    }
  }
  // Done last, when model, arms, flashes, lights and particles all hang under the root. Anything
  // attached after this line would keep its own layer.
  SetLayerDeep(root, ItemsLayer);
  return arms;
}

// --- icons --------------------------------------------------------------------------------


void ArsenalIcons() {
  // Light and dark grey for metal parts. Each icon rectangle gives left, bottom, right and top as
  // fractions of the icon, with y growing upwards, then red, green and blue from 0 to 255.
  const uint8_t g = 210, d = 150;
  RegisterIcon("item_SubmachineGun", {{0.2f, 0.5f, 0.7f, 0.66f, d, d, d}, {0.7f, 0.56f, 0.9f, 0.62f, g, g, g},
                              {0.3f, 0.2f, 0.38f, 0.5f, d, d, d}, {0.46f, 0.18f, 0.54f, 0.5f, g, g, g}});
  RegisterIcon("item_RocketLauncher", {{0.05f, 0.5f, 0.85f, 0.66f, 110, 130, 70}, {0.85f, 0.52f, 0.97f, 0.64f, 180, 160, 110},
                               {0.35f, 0.3f, 0.42f, 0.5f, d, d, d}, {0.55f, 0.3f, 0.62f, 0.5f, d, d, d}});
  RegisterIcon("item_GrenadeLauncher", {{0.05f, 0.35f, 0.3f, 0.55f, 170, 140, 100}, {0.3f, 0.38f, 0.5f, 0.68f, d, d, d},
                                {0.5f, 0.5f, 0.9f, 0.64f, g, g, g}, {0.25f, 0.18f, 0.33f, 0.4f, d, d, d}});
  RegisterIcon("item_Flamethrower", {{0.1f, 0.45f, 0.45f, 0.65f, 180, 40, 30}, {0.45f, 0.52f, 0.85f, 0.6f, g, g, g},
                             {0.85f, 0.45f, 0.98f, 0.67f, 255, 150, 40}, {0.2f, 0.25f, 0.5f, 0.43f, 200, 160, 30}});
  RegisterIcon("item_Minigun", {{0.1f, 0.4f, 0.4f, 0.7f, d, d, d}, {0.4f, 0.46f, 0.95f, 0.5f, g, g, g},
                        {0.4f, 0.53f, 0.95f, 0.57f, g, g, g}, {0.4f, 0.6f, 0.95f, 0.64f, g, g, g},
                        {0.15f, 0.2f, 0.35f, 0.4f, 110, 130, 70}});
  // The three grenade icons share one drawing; only the colour of the body tells them apart.
  const struct {
    const char* name;
    uint8_t r, g, b;
  } grenades[] = {{"item_HandGrenades", 80, 100, 55}, {"item_SmokeGrenades", 140, 145, 150}, {"item_FlashGrenades", 55, 80, 150}};
  for (const auto& n : grenades)
    RegisterIcon(n.name, {{0.36f, 0.15f, 0.64f, 0.72f, n.r, n.g, n.b}, {0.44f, 0.72f, 0.56f, 0.84f, d, d, d},
                  {0.56f, 0.6f, 0.62f, 0.82f, g, g, g}});
}

}  // namespace

// Needs the rig's camera and an "ItemManager" in the scene; without either it logs a warning and
// leaves the scene unchanged. Running it twice would add every weapon a second time.
void BuildArsenal(World& world, const PlayerRig& rig, const ExplosiveTemplates& explosives) {
  // Falls back to the main camera when the rig has no items camera. The weapons then hang there
  // and gunCamera below stays null.
  GameObject* holder = rig.itemsCamera ? rig.itemsCamera : rig.camera;
  GameObject* managerObject = world.Find("ItemManager");
  game::ItemManager* manager = managerObject ? managerObject->GetComponent<game::ItemManager>() : nullptr;
  if (!holder || !manager) {
    Log::Warn("Arsenal: the scene has no items camera or item registry; no arsenal");
    return;
  }
  Camera* gunCamera = rig.itemsCamera ? rig.itemsCamera->GetComponent<Camera>() : nullptr;
  ArsenalIcons();
  // The bullet impacts are those of the starter weapons.
  game::templates impacts;
  // Takes the templates of the first child that is not a melee weapon. A melee weapon found
  // earlier is only a stopgap: with a knife first and a pistol second, the pistol's set wins. This
  // must run before the loop that builds the weapons, which adds children to the same holder.
  for (Transform* child : holder->transform().children())
    if (auto* other = child->gameObject().GetComponent<ArmControllerScript>()) {
      impacts = other->Templates;
      if (!other->IsMelee()) break;
    }
  // Keeps the starter weapon's casings out of the new ones; BuildOne gives the submachine gun its
  // magazine instead.
  impacts.casingTemplate = {};

  // Columns follow WeaponSheet. The first row reads: at most 6 units, 3 at the start, damage 18,
  // 32 rounds, fire rate 900. Rows without a projectile stop after the aimed position and take the
  // defaults for the rest.
  const WeaponSheet sheet[] = {
      {"SubmachineGun", Kind::Smg, SmgItemID, 6, 3, 18, 32, 900, "gunshot_smg", 0.07f, 1.6f, {0.12f, -0.13f, 0.3f},
       {0, -0.07f, 0.24f}},
      {"HandGrenades", Kind::Grenade, HandGrenadeItemID, 6, 3, 0, 1, 0, "melee_swing", 0.5f, 0.8f, {0.14f, -0.16f, 0.28f},
       {0.14f, -0.16f, 0.28f}, explosives.handGrenade, Color{0.28f, 0.34f, 0.2f}},
      {"GrenadeLauncher", Kind::GrenadeLauncher, GrenadeLauncherItemID, 4, 2, 0, 6, 0, "grenade_launcher", 0.45f, 2.4f,
       {0.13f, -0.15f, 0.3f}, {0, -0.09f, 0.22f}, explosives.launcherShell},
      {"Flamethrower", Kind::Flamethrower, FlamethrowerItemID, 4, 2, 0, 300, 0, "flamethrower_loop", 0.1f, 2.2f,
       {0.13f, -0.15f, 0.32f}, {0.05f, -0.12f, 0.28f}},
      {"Minigun", Kind::Minigun, MinigunItemID, 3, 2, 20, 200, 10, "gunshot_minigun", 0.1f, 1.0f, {0.12f, -0.2f, 0.36f},
       {0.05f, -0.17f, 0.32f}},
      {"RocketLauncher", Kind::RocketLauncher, RocketLauncherItemID, 6, 3, 0, 1, 0, "rocket", 0.4f, 1.5f,
       {0.16f, -0.16f, 0.1f}, {0.07f, -0.12f, 0.05f}, explosives.rocket},
      {"SmokeGrenades", Kind::Grenade, SmokeGrenadeItemID, 6, 3, 0, 1, 0, "melee_swing", 0.5f, 0.8f,
       {0.14f, -0.16f, 0.28f}, {0.14f, -0.16f, 0.28f}, explosives.smokeGrenade, Color{0.5f, 0.52f, 0.55f}},
      {"FlashGrenades", Kind::Grenade, FlashGrenadeItemID, 6, 3, 0, 1, 0, "melee_swing", 0.5f, 0.8f,
       {0.14f, -0.16f, 0.28f}, {0.14f, -0.16f, 0.28f}, explosives.flashGrenade, Color{0.2f, 0.3f, 0.55f}},
  };
  // The loop variable hides the table of the same name inside the body; the range after the colon
  // still means the table.
  for (const WeaponSheet& sheet : sheet) {
    ArmControllerScript& arms = BuildOne(world, *holder, sheet, impacts, gunCamera, explosives);
    manager->itemsList.emplace_back(arms.GetComponent<ItemData>());
  }
  // The registry stays in item-ID order: the order of shop rows.
  std::stable_sort(manager->itemsList.begin(), manager->itemsList.end(), [](const auto& a, const auto& b) {
    // An entry whose reference resolves to nothing counts as ID 0 and moves to the front instead
    // of being dereferenced. Entries with equal IDs keep their order, as the sort is stable.
    const int ia = a.Get() ? a.Get()->itemID : 0, ib = b.Get() ? b.Get()->itemID : 0;
    return ia < ib;
  });
}

}  // namespace content
