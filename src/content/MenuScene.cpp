/*
 * Builds the main menu as a live 3D scene: a yard at dusk with wandering zombies, barrels and a
 * helicopter, and the interface laid over it. RegisterMenuScene hands the world a scene name and
 * BuildMenuScene, which creates the service objects first, then the yard and its actors, then
 * MenuScript and the interface bound to it. The geometry goes through small helpers that share one
 * palette of materials and put meshes, colliders and bodies together from plain sizes. A few small
 * components look after what changes while the menu is up: sky, labels and button layout.
 * Callbacks between the interface and the menu hold Ref handles and test them before use.
 */
#include "content/MenuScene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/Explosives.h"
#include "content/PlayerRig.h"
#include "content/SaveWarning.h"
#include "content/SettingsScreen.h"
#include "content/house/Ambience.h"
#include "enemies/RagdollZombie.h"
#include "content/GameInterface.h"
#include "gameplay/GameplaySettings.h"
#include "gameplay/LoadingScene.h"
#include "localization/FPSDisplay.h"
#include "localization/MultiLanguages.h"
#include "localization/MusicScript.h"
#include "localization/SettingsManager.h"
#include "localization/Translate.h"
#include "menu/MenuDamageManager.h"
#include "menu/MenuHelicopter.h"
#include "menu/MenuScript.h"
#include "menu/MenuTouchScript.h"
#include "menu/MenuZombieAI.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/InAppBrowser.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/HostApplication.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joints.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Widgets.h"
#include "services/Add30AD.h"
#include "services/AddADManager.h"
#include "services/AssetsManager.h"
#include "services/PromoSDK.h"
#include "weapons/ExplosiveBarrelScript.h"

namespace content {

using namespace platform;

namespace {

// --- scene components of the menu ------------------------------------------------

// Dusk: the menu's own ambient light and fog while the scene is up.
class MenuSky : public Component {
  SKORRIN_COMPONENT(MenuSky)
 public:
  void OnEnable() override {
    if (auto* render = World::Current().GetSystem<RenderSystem>()) {
      // The whole settings block is copied, so any other render setting changed while the menu is
      // up is also put back by OnDisable.
      saved_ = render->settings();
      render->settings().ambient = Color{0.2f, 0.16f, 0.24f, 1};
      render->settings().fogColor = Color{0.16f, 0.1f, 0.17f, 1};
      // Marks saved_ as filled. Without a render system at this point it stays false, and
      // OnDisable then does not write default settings over the real ones.
      changed_ = true;
    }
  }
  void OnDisable() override {
    if (auto* render = World::Current().GetSystem<RenderSystem>(); render && changed_) render->settings() = saved_;
    changed_ = false;
  }
  static void Reflect(Reflector<MenuSky>&) {}

 private:
  RenderSettings saved_;
  bool changed_ = false;
};

// Removes its object a while after it appears (hit effects).
class SelfDestroy : public Component {
  SKORRIN_COMPONENT(SelfDestroy)
 public:
  float seconds = 1;
  // The delay is read once, on creation; changing seconds afterwards does not move the removal.
  void OnCreate() override { Destroy(gameObject(), seconds); }
  static void Reflect(Reflector<SelfDestroy>& r) { r.Field("seconds", &SelfDestroy::seconds); }
};

// The labels the text binder does not own (more games, exit), and all of the
// menu's labels again when the language changes while the menu is shown.
class MenuExtraLabels : public Component {
  SKORRIN_COMPONENT(MenuExtraLabels)
 public:
  void OnStart() override {
    // At the start the Start and Settings labels are left to the text binder; this writes just the
    // remaining ones.
    Write(false);
    written_ = game::MultiLanguages::version();
  }
  void OnLateUpdate() override {
    // The version serves as a change counter, so a frame without a language change costs one
    // comparison and no object lookups.
    if (written_ == game::MultiLanguages::version()) return;
    // Stored before writing, so that one change of language leads to one rewrite.
    written_ = game::MultiLanguages::version();
    Write(true);
  }
  static void Reflect(Reflector<MenuExtraLabels>&) {}

 private:
  // Finds the labels by object name, so renaming a text object in BuildInterface without changing
  // it here leaves its label unwritten: set() passes over names it cannot find. The search
  // includes inactive objects because the More games button may be hidden when the language
  // changes.
  static void Write(bool binderLabels) {
    auto set = [](const char* name, const std::string& text) {
      if (GameObject* o = World::Current().FindIncludingInactive(name))
        if (auto* t = o->GetComponent<Text>()) t->text = text;
    };
    // True after a language change: the two labels the binder filled in at the start must then be
    // rewritten here as well.
    if (binderLabels) {
      set("StartText", game::MultiLanguages::START_GAME());
      set("SettingsText", game::MultiLanguages::SETTINGS());
    }
    set("MoreGamesText", game::MultiLanguages::MORE_GAMES());
    set("ExitText", game::MultiLanguages::EXIT());
    set("MessageCloseText", game::MultiLanguages::CLOSE());
  }
  int written_ = -1;
};

// "More games" opens the promotion page, so it shows only once the page's
// address is known; the exit button then moves down under it.
class MoreGamesButton : public Component {
  SKORRIN_COMPONENT(MoreGamesButton)
 public:
  Ref<GameObject> button;
  Ref<UiRect> exitButton;
  // The y positions of the exit button with and without More games above it. They repeat the rows
  // used in BuildInterface: -70 is the row of More games, -210 the one below it. Move both places
  // together.
  float exitBelow = -210, exitInstead = -70;
  void OnUpdate() override { Refresh(); }
  // Works out the layout from the current state, so it can be called at any time and repeatedly.
  // With no PromoSDK instance, show is false: the button hides and Exit moves up into its row.
  void Refresh() {
    const game::PromoSDK* promo = game::PromoSDK::_instance.Get();
    const bool show = promo && promo->IsInit() && !promo->PAGE_URL.empty();
    // SetActive is called just when the state differs, since this runs every frame.
    if (GameObject* b = button.Get(); b && b->activeSelf() != show) b->SetActive(show);
    if (UiRect* exit = exitButton.Get()) exit->anchoredPosition.y = show ? exitBelow : exitInstead;
  }
  static void Reflect(Reflector<MoreGamesButton>& r) { r.Field("button", &MoreGamesButton::button); }
};

// --- materials -------------------------------------------------------------------

struct Palette {
  std::shared_ptr<Material> grass, path, siding, roof, trim, window, wood, barrel, bark, leaves, metal, glass,
      skin, shirt, trousers, lamp;
};

Palette MakePalette() {
  Palette p;
  p.grass = Material::Make("YardGrass", Color{0.28f, 0.34f, 0.2f}, TexturePattern::Concrete);
  p.path = Material::Make("YardPath", Color{0.33f, 0.29f, 0.25f}, TexturePattern::Concrete);
  p.siding = Material::Make("HouseSiding", Color{0.42f, 0.38f, 0.33f}, TexturePattern::WoodPlanks);
  p.roof = Material::Make("HouseRoof", Color{0.22f, 0.13f, 0.12f}, TexturePattern::Tiles);
  p.trim = Material::Make("HouseTrim", Color{0.7f, 0.66f, 0.58f});
  p.window = Material::Make("LitWindow", Color{1, 0.75f, 0.42f});
  p.window->emissive = Color{1, 0.7f, 0.38f};
  // Unlit, with an emissive colour, so the panes look equally bright whatever the dusk light does.
  // The lamp material below works the same way.
  p.window->lit = false;
  p.wood = Material::Make("FenceWood", Color{0.3f, 0.21f, 0.14f}, TexturePattern::WoodPlanks);
  p.barrel = Material::Make("BarrelRed", Color{0.62f, 0.12f, 0.08f}, TexturePattern::Metal);
  p.bark = Material::Make("Bark", Color{0.2f, 0.14f, 0.1f});
  p.leaves = Material::Make("Leaves", Color{0.1f, 0.16f, 0.1f});
  p.metal = Material::Make("HelicopterBody", Color{0.24f, 0.27f, 0.22f}, TexturePattern::Metal);
  p.glass = Material::Make("HelicopterGlass", Color{0.3f, 0.38f, 0.42f});
  p.skin = Material::Make("ZombieSkinMenu", Color{0.45f, 0.52f, 0.4f}, TexturePattern::ZombieSkin);
  p.shirt = Material::Make("ZombieShirt", Color{0.3f, 0.32f, 0.3f});
  p.trousers = Material::Make("ZombieTrousers", Color{0.2f, 0.21f, 0.24f});
  p.lamp = Material::Make("PorchLamp", Color{1, 0.85f, 0.6f});
  p.lamp->emissive = Color{1, 0.82f, 0.55f};
  p.lamp->lit = false;
  return p;
}

// The palette is made on the first call and kept until the program ends. All users share the same
// Material objects, so changing one at run time changes every piece that has it.
const Palette& Colors() {
  static const Palette palette = MakePalette();
  return palette;
}

// A visible part without a collider. The parent may be null, as for the barrels, and the position
// is then that of a root object. The mesh is a shared pointer, so many pieces can use one mesh, as
// the ground tiles do.
GameObject& Piece(World& world, GameObject* parent, const std::string& name, Vector3 at,
                  std::shared_ptr<Mesh> mesh, const std::shared_ptr<Material>& material) {
  GameObject& o = world.CreateObject(name, parent);
  o.transform().SetLocalPosition(at);
  AddMesh(o, std::move(mesh), material);
  return o;
}

GameObject& Solid(World& world, GameObject* parent, const std::string& name, Vector3 at, Vector3 size,
                  const std::shared_ptr<Material>& material) {
  // Mesh and collider get the same size, both centred on the object, so what is seen is also what
  // is hit.
  GameObject& o = Piece(world, parent, name, at, MeshBuilder::Box(size), material);
  o.AddComponent<BoxCollider>().size = size;
  return o;
}

// --- the yard and the house --------------------------------------------------------

void BuildYard(World& world) {
  const Palette& p = Colors();
  GameObject& yard = world.CreateObject("Yard");
  yard.AddComponent<NavMeshSource>();
  // The dusk hangs on the yard object, so it is applied and undone together with the yard.
  yard.AddComponent<MenuSky>();
  // The ground in 5 m tiles: fog and light are worked out per corner, and one
  // huge tile would take the fog of its far corners everywhere.
  GameObject& ground = world.CreateObject("Ground", &yard);
  // The slab is 0.2 thick and centred at -0.1, which puts its top at y = 0, the level on which
  // everything else in the scene is placed.
  ground.transform().SetLocalPosition({0, -0.1f, 10});
  // One box collider covers all the tiles: 16 × 5 = 80 wide and 14 × 5 = 70 deep. Change the tile
  // counts and this size together. The tile centres run from -37.5 to 37.5 across, so the outer
  // edges lie at ±40, exactly the edges of the box.
  ground.AddComponent<BoxCollider>().size = {80, 0.2f, 70};
  auto tile = MeshBuilder::Box({5, 0.2f, 5});
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 14; ++j)
      Piece(world, &ground, "GroundTile", {-37.5f + 5 * static_cast<float>(i), 0, -32.5f + 5 * static_cast<float>(j)},
            tile, p.grass);
  // Raised by 0.01 with a thickness of 0.02, so it lies on the grass with its top at 0.02 and the
  // two surfaces do not flicker through each other.
  Piece(world, &yard, "Path", {0, 0.01f, 4}, MeshBuilder::Box({2.2f, 0.02f, 12}), p.path);

  // The house front: siding with lit windows, a door under a porch lamp, the roof.
  GameObject& house = world.CreateObject("HouseFront", &yard);
  // The front wall's face lies at local z = 0, which is z = 12 in the world. Parts with a negative
  // z stand out towards the camera.
  house.transform().SetLocalPosition({0, 0, 12});
  Solid(world, &house, "Facade", {0, 3, 0.5f}, {16, 6, 1}, p.siding);
  Piece(world, &house, "Roof", {0, 6.6f, 1.2f}, MeshBuilder::Box({17, 1.2f, 3}), p.roof);
  Piece(world, &house, "Door", {0, 1.1f, -0.02f}, MeshBuilder::Box({1.1f, 2.2f, 0.08f}), p.wood);
  for (float x : {-5.0f, -2.6f, 2.6f, 5.0f})
    for (float y : {1.5f, 4.3f}) {
      // The depths are staggered: the frame reaches from the wall out to -0.06 and the pane to
      // -0.09, so the pane shows in front of its slightly larger frame.
      Piece(world, &house, "WindowFrame", {x, y, -0.03f}, MeshBuilder::Box({1.4f, 1.4f, 0.06f}), p.trim);
      Piece(world, &house, "Window", {x, y, -0.07f}, MeshBuilder::Box({1.2f, 1.2f, 0.04f}), p.window);
    }
  GameObject& lamp = Piece(world, &house, "PorchLamp", {0, 2.6f, -0.3f}, MeshBuilder::Sphere(0.14f), p.lamp);
  Light& porch = lamp.AddComponent<Light>();
  porch.color = Color{1, 0.75f, 0.45f};
  porch.intensity = 1.8f;
  porch.range = 9;
  // Two lights stand in front of the outer window columns and do for all eight windows, whose own
  // material casts no light.
  for (float x : {-5.0f, 5.0f}) {
    GameObject& glow = world.CreateObject("WindowGlow", &house);
    glow.transform().SetLocalPosition({x, 2.5f, -1.2f});
    Light& light = glow.AddComponent<Light>();
    light.color = Color{1, 0.7f, 0.4f};
    light.intensity = 0.9f;
    light.range = 6;
  }

  // A broken fence along the sides and pines swallowed by the fog.
  for (int i = 0; i < 12; ++i) {
    // The posts go from z = -2 (i = 0) to 15.6 (i = 11). The two skipped steps leave gaps at z =
    // 4.4 and z = 10.8 on both sides.
    const float z = -2 + 1.6f * static_cast<float>(i);
    if (i == 4 || i == 8) continue;  // gaps the zombies came through
    for (float x : {-9.0f, 9.0f}) Solid(world, &yard, "FencePost", {x, 0.6f, z}, {0.15f, 1.2f, 0.15f}, p.wood);
  }
  // Two rails a side, each one long piece centred at z = 7 and 18 long, reaching from -2 to 16
  // along the row of posts. They are for show and have no collider; the posts do.
  for (float x : {-9.0f, 9.0f})
    for (float y : {0.45f, 0.95f}) Piece(world, &yard, "FenceRail", {x, y, 7}, MeshBuilder::Box({0.06f, 0.1f, 18}), p.wood);
  const std::array<Vector3, 9> trees{{{-14, 0, 4}, {-16, 0, 12}, {-12, 0, 20}, {14, 0, 3}, {17, 0, 11},
                                      {13, 0, 19}, {-22, 0, 26}, {24, 0, 24}, {3, 0, 30}}};
  // The outline of a pine as radius and height pairs, from 1.8 wide at the foot to a point at 4.6.
  // Turned with 7 segments it gives a coarse cone.
  const std::array<Vector2, 4> cone{{{1.8f, 0}, {1.3f, 1.6f}, {0.6f, 3.4f}, {0, 4.6f}}};
  for (const Vector3& at : trees) {
    Solid(world, &yard, "Trunk", at + Vector3{0, 1, 0}, {0.35f, 2, 0.35f}, p.bark);
    // The leaves begin at 1.6 while the trunk reaches up to 2, so the two overlap and leave no
    // gap.
    Piece(world, &yard, "Pine", at + Vector3{0, 1.6f, 0}, MeshBuilder::Lathe(cone, 7), p.leaves);
  }

  GameObject& sun = world.CreateObject("DuskLight");
  sun.transform().SetRotation(Quaternion::Euler({14, -35, 0}));
  Light& dusk = sun.AddComponent<Light>();
  dusk.type = LightType::Directional;
  dusk.color = Color{0.95f, 0.55f, 0.42f};
  dusk.intensity = 0.55f;
}

// --- zombies -----------------------------------------------------------------------

std::shared_ptr<const AnimatorController> ZombieController() {
  // Built on the first call and then shared by all menu zombies; it is const, so one zombie cannot
  // change it for the others.
  static const std::shared_ptr<const AnimatorController> shared = [] {
    AnimatorController c;
    c.name = "MenuZombie";
    c.parameters = {{"Speed", AnimatorParameterType::Float}, {"Attack", AnimatorParameterType::Trigger}};
    AnimatorLayer& base = c.layers.emplace_back();
    base.defaultState = "Idle";
    struct Band {
      const char* name;
      Motion motion;
      float length, from, to;
    };
    // The ranges of Speed for each state. They join end to end, so the speed alone picks the
    // movement: a speed of 1 lies between 0.5 and 1.6 and gives Walk. When one limit changes,
    // change its neighbour too, or a gap or overlap appears. The outer limits, -1 and 100, just
    // leave room at the ends.
    const Band bands[] = {{"Idle", Motion::Idle, 2.0f, -1, 0.5f},
                          {"Walk", Motion::Walk, 1.2f, 0.5f, 1.6f},
                          {"Run", Motion::Run, 0.8f, 1.6f, 2.6f},
                          {"FastRun", Motion::FastRun, 0.6f, 2.6f, 100}};
    for (const Band& b : bands) {
      AnimatorState& s = base.states.emplace_back();
      s.name = b.name;
      s.length = b.length;
      s.loop = true;
      s.motion = b.motion;
      AnimatorTransition t;
      t.destination = b.name;
      t.duration = 0.25f;
      t.conditions = {{"Speed", AnimatorConditionMode::Greater, b.from}, {"Speed", AnimatorConditionMode::Less, b.to}};
      // The transitions start from any state, so a sudden change of speed goes straight to the
      // right band, such as Idle to FastRun, without passing through those between.
      base.anyStateTransitions.push_back(t);
    }
    return BuildController(std::move(c));
  }();
  return shared;
}

// A bone of the jointed model: an empty pivot that the pose turns.
GameObject& Bone(World& world, GameObject& parent, const char* name, Vector3 at) {
  GameObject& bone = world.CreateObject(name, &parent);
  bone.transform().SetLocalPosition(at);
  return bone;
}

// One limb with its own body, tied to the torso.
GameObject& Limb(World& world, GameObject& parent, const char* name, Vector3 at, Vector3 size,
                 const std::shared_ptr<Material>& material, Rigidbody& torso, float mass) {
  GameObject& limb = world.CreateObject(name, &parent);
  limb.SetTag("Enemy");
  limb.transform().SetLocalPosition(at);
  // The object itself is the joint at the top of the limb; mesh and collider hang half a length
  // below it. For a leg 0.44 long they are centred at -0.22 and end at -0.44, which is where the
  // caller puts the shin's pivot.
  Piece(world, &limb, std::string(name) + "Mesh", {0, -size.y / 2, 0}, MeshBuilder::Box(size), material);
  BoxCollider& box = limb.AddComponent<BoxCollider>();
  box.size = size;
  box.center = {0, -size.y / 2, 0};
  Rigidbody& body = limb.AddComponent<Rigidbody>();
  body.mass = mass;
  // Kinematic from the start: the limb follows its parent and the pose, and gravity and the joint
  // do not pull it about.
  body.isKinematic = true;
  ConeTwistJoint& joint = limb.AddComponent<ConeTwistJoint>();
  // The joint connects to the torso's body and not to the limb's parent object, so the torso must
  // have its Rigidbody before any limb is made.
  joint.connectedBody = &torso;
  joint.axis = {0, -1, 0};
  joint.swingSpan1 = joint.swingSpan2 = 70;
  return limb;
}

}  // namespace

// The skeleton is a tree of pivots: root, Hips, Spine_jnt, then chest with head and arms, while
// the legs hang from the hips. The root holds the capsule, the agent and the scripts; torso, upper
// arms and thighs have bodies of their own. Forearms, hands, shins and feet are bare meshes that
// move with the limb above them.
GameObject& BuildMenuZombie(World& world, Vector3 position, int zombieType) {
  const Palette& p = Colors();
  GameObject& root = world.CreateObject("MenuZombie");
  root.SetTag("Enemy");
  root.transform().SetPosition(position);
  CapsuleCollider& capsule = root.AddComponent<CapsuleCollider>();
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  capsule.center = {0, 0.9f, 0};
  // Kinematic, so that physics does not push the root about while the navigation agent moves it.
  root.AddComponent<Rigidbody>().isKinematic = true;
  NavMeshAgent& agent = root.AddComponent<NavMeshAgent>();
  // A speed of 1 falls in the Walk band of the controller.
  agent.speed = 1;
  root.AddComponent<Animator>().SetController(ZombieController());
  AudioSource& voice = root.AddComponent<AudioSource>();
  voice.spatialBlend = 1;
  voice.volume = 0.6f;

  GameObject& hips = world.CreateObject("Hips", &root);
  hips.transform().SetLocalPosition({0, 0.95f, 0});
  GameObject& spine = world.CreateObject("Spine_jnt", &hips);
  spine.SetTag("Enemy");
  Rigidbody& torso = spine.AddComponent<Rigidbody>();
  torso.mass = 20;
  torso.isKinematic = true;
  BoxCollider& trunk = spine.AddComponent<BoxCollider>();
  trunk.size = {0.46f, 0.7f, 0.26f};
  trunk.center = {0, 0.3f, 0};
  Piece(world, &spine, "Pelvis", {0, 0, 0}, MeshBuilder::Box({0.4f, 0.2f, 0.24f}), p.trousers);
  GameObject& chest = Piece(world, &spine, "Chest", {0, 0.35f, 0}, MeshBuilder::Box({0.46f, 0.5f, 0.26f}), p.shirt);
  GameObject& head = Piece(world, &chest, "Head", {0, 0.42f, 0.04f}, MeshBuilder::Sphere(0.14f), p.skin);
  // A tag other than the "Enemy" of the torso and limbs, so a hit on the skull can be told apart
  // from a hit on the body.
  head.SetTag("EnemyHead");
  CapsuleCollider& skull = head.AddComponent<CapsuleCollider>();
  skull.radius = 0.14f;
  skull.height = 0.3f;
  // -1 builds the left side and 1 the right. The sign mirrors just the x offset of arms and legs;
  // everything below them is centred on its own pivot.
  for (int side : {-1, 1}) {
    const bool left = side < 0;
    GameObject& arm = Limb(world, chest, left ? "ArmL" : "ArmR", {0.3f * static_cast<float>(side), 0.2f, 0},
                           {0.12f, 0.34f, 0.12f}, p.shirt, torso, 3);
    GameObject& fore = Bone(world, arm, left ? "ForearmL" : "ForearmR", {0, -0.34f, 0});
    Piece(world, &fore, "ForearmMesh", {0, -0.15f, 0}, MeshBuilder::Box({0.1f, 0.3f, 0.1f}), p.skin);
    Piece(world, &Bone(world, fore, left ? "HandL" : "HandR", {0, -0.3f, 0}), "HandMesh", {0, -0.05f, 0},
          MeshBuilder::Box({0.09f, 0.1f, 0.05f}), p.skin);
    GameObject& leg = Limb(world, hips, left ? "LegL" : "LegR", {0.12f * static_cast<float>(side), -0.05f, 0},
                           {0.16f, 0.44f, 0.16f}, p.trousers, torso, 6);
    GameObject& shin = Bone(world, leg, left ? "ShinL" : "ShinR", {0, -0.44f, 0});
    Piece(world, &shin, "ShinMesh", {0, -0.21f, 0}, MeshBuilder::Box({0.13f, 0.42f, 0.13f}), p.trousers);
    Piece(world, &Bone(world, shin, left ? "FootL" : "FootR", {0, -0.44f, 0}), "FootMesh", {0, 0.04f, 0.06f},
          MeshBuilder::Box({0.12f, 0.08f, 0.26f}), p.bark);
  }
  game::MenuDamageManager& health = root.AddComponent<game::MenuDamageManager>();
  health.deadSound = {LoadClip("zombie_death_1"), LoadClip("zombie_death_2")};
  root.AddComponent<game::RagdollZombie>();
  game::MenuZombieAI& ai = root.AddComponent<game::MenuZombieAI>();
  ai.zombieType = zombieType;
  ai.moanSound = {LoadClip("moan_1"), LoadClip("moan_2"), LoadClip("moan_3")};
  return root;
}

// Makes the template of the host object, not an object in the scene. It is registered under the
// same name in RegisterMenuScene, so it is made when that resource is asked for.
GameObject* BuildHostObjectTemplate(World& world) {
  GameObject& host = world.CreateTemplate(game::AddADManager::HostObjectName);
  host.AddComponent<HostApplication>();
  return &host;
}

namespace {

// --- the helicopter ------------------------------------------------------------------

void BuildHelicopter(World& world) {
  const Palette& p = Colors();
  GameObject& heli = world.CreateObject("MenuHelicopter");
  heli.transform().SetPosition({-22, 10, 20});
  heli.transform().SetRotation(Quaternion::Euler({4, 105, 0}));
  Piece(world, &heli, "Cabin", {0, 0, 0}, MeshBuilder::Capsule(0.9f, 3.6f, 8), p.metal)
      .transform()
      .SetLocalRotation(Quaternion::Euler({90, 0, 0}));
  Piece(world, &heli, "Canopy", {0, 0.15f, 1.3f}, MeshBuilder::Sphere(0.75f, 5, 8), p.glass);
  Piece(world, &heli, "TailBoom", {0, 0.2f, -3.4f}, MeshBuilder::Box({0.3f, 0.3f, 3.6f}), p.metal);
  for (float x : {-0.7f, 0.7f}) Piece(world, &heli, "Skid", {x, -1.1f, 0}, MeshBuilder::Box({0.08f, 0.08f, 3}), p.metal);
  GameObject& mast = Piece(world, &heli, "Mast", {0, 1.05f, 0}, MeshBuilder::Cylinder(0.1f, 0.4f, 6), p.metal);
  // The rotor is an empty hub with both blades centred on it, so turning this one object spins the
  // pair. The tail rotor is built the same way, with blades thin in x because it turns about that
  // axis.
  GameObject& rotor = world.CreateObject("Rotor_Main", &mast);
  rotor.transform().SetLocalPosition({0, 0.4f, 0});
  Piece(world, &rotor, "Blade", {0, 0, 0}, MeshBuilder::Box({9, 0.04f, 0.3f}), p.metal);
  Piece(world, &rotor, "Blade", {0, 0, 0}, MeshBuilder::Box({0.3f, 0.04f, 9}), p.metal);
  GameObject& tail = world.CreateObject("Rotor_Tail", &heli);
  tail.transform().SetLocalPosition({0.2f, 0.5f, -5.1f});
  Piece(world, &tail, "TailBlade", {0, 0, 0}, MeshBuilder::Box({0.04f, 1.6f, 0.18f}), p.metal);
  Piece(world, &tail, "TailBlade", {0, 0, 0}, MeshBuilder::Box({0.04f, 0.18f, 1.6f}), p.metal);
  heli.AddComponent<game::MenuHelicopter>();
  AudioSource& engine = heli.AddComponent<AudioSource>();
  engine.clip = LoadClip("minigun_spin");
  engine.loop = true;
  engine.playOnAwake = true;
  engine.spatialBlend = 1;
  engine.volume = 0.25f;
  // Slowed to about a third of its normal rate, the spinning sound becomes a low beat for the
  // rotor.
  engine.SetPitch(0.35f);

  // A root object and not a child of the helicopter, so it stays in place while the helicopter
  // moves. It lies 56 further along x than the starting position.
  GameObject& point = world.CreateObject("HelicopterPoint");
  point.transform().SetPosition({34, 14, 22});
}

// --- interface -----------------------------------------------------------------------

const Color Charcoal{0.09f, 0.09f, 0.1f, 0.82f};
const Color Amber{1, 0.72f, 0.25f, 1};

GameObject& Widget(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                   Vector2 size) {
  GameObject& o = world.CreateObject(name, &parent);
  UiRect& rect = o.AddComponent<UiRect>();
  // Both anchors are the same point, so the widget does not stretch with its parent: sizeDelta is
  // its actual size and the position is an offset from the anchor.
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return o;
}

Text& Label(World& world, GameObject& parent, const std::string& name, float fontSize, Color color = Color::White()) {
  GameObject& o = world.CreateObject(name, &parent);
  // The text fills its parent, so the size of a label is set through the widget it is put in.
  o.AddComponent<UiRect>().Stretch();
  Text& text = o.AddComponent<Text>();
  text.fontSize = fontSize;
  text.color = color;
  text.wrap = false;
  return text;
}

Button& MenuButton(World& world, GameObject& parent, const std::string& name, const std::string& textName, float y,
                   Color color = Charcoal) {
  // All menu buttons are centred in their panel and differ in y alone. At a height of 96, rows 140
  // apart leave a space of 44 between buttons.
  GameObject& o = Widget(world, parent, name, {0.5f, 0.5f}, {0, y}, {460, 96});
  o.AddComponent<Image>().color = color;
  Button& button = o.AddComponent<Button>();
  Label(world, o, textName, 46);
  return button;
}

// A panel: its background (child 0) and its content with the fade (child 1).
GameObject& Panel(World& world, GameObject& root, const std::string& name, float x, Vector2 size) {
  GameObject& panel = Widget(world, root, name, {0.5f, 0.5f}, {x, 0}, size);
  // The order of creation matters: BuildInterface fetches the content with GetChild(1), so the
  // background must stay first and nothing may be put between them.
  GameObject& back = world.CreateObject("Background", &panel);
  back.AddComponent<UiRect>().Stretch();
  back.AddComponent<Image>().color = Color{0.06f, 0.06f, 0.07f, 0.55f};
  GameObject& content = world.CreateObject("Content", &panel);
  content.AddComponent<UiRect>().Stretch();
  // The group sits on the content alone, so fading it leaves the background as it is.
  content.AddComponent<CanvasGroup>();
  return panel;
}

void BuildInterface(World& world, game::MenuScript& menu) {
  GameObject& canvas = BuildCanvas(world);
  canvas.AddComponent<game::FPSDisplay>();
  canvas.AddComponent<MenuExtraLabels>();

  Text& title = Label(world, Widget(world, canvas, "Title", {1, 1}, {-380, -130}, {640, 140}), "TitleText", 112, Amber);
  title.text = "SKORRIN";

  // Panels sit in a column near the left edge; parked at x = -600 they are just off screen.
  GameObject& column = Widget(world, canvas, "MenuColumn", {0, 0.5f}, {300, 0}, {10, 10});
  // The callbacks keep this handle by value instead of a plain reference, so a click that comes
  // after the menu is gone does nothing.
  Ref<game::MenuScript> self(&menu);

  // The column's centre is 300 from the left edge, so at x = 80 this panel is centred at 380 and,
  // being 560 wide, covers 100 to 660. Parked at -600 it would end at -20, just outside the
  // screen.
  GameObject& main = Panel(world, column, "MainMenu", 80, {560, 720});
  GameObject& mainBox = main.transform().GetChild(1)->gameObject();
  MenuButton(world, mainBox, "ButtonStart", "StartText", 210, Color{0.55f, 0.3f, 0.08f, 0.92f})
      .onClick.AddListener([self] { if (self) self->StartGame(); });
  Button& settingsButton = MenuButton(world, mainBox, "ButtonSettings", "SettingsText", 70);
  settingsButton.onClick.AddListener([self] {
    if (self) self->ShowSettings();
  });
  // The globe: the way to the language, found without reading.
  RegisterGlobeIcon();
  GameObject& globe = Widget(world, settingsButton.gameObject(), "Globe", {0, 0.5f}, {52, 0}, {64, 64});
  Image& globeImage = globe.AddComponent<Image>();
  globeImage.sprite = "ui_globe";
  globeImage.color = Amber;
  // The globe lies on top of the settings button; without this it would catch clicks meant for the
  // button.
  globeImage.raycastTarget = false;
  Button& moreGames = MenuButton(world, mainBox, "ButtonMoreGames", "MoreGamesText", -70);
  moreGames.onClick.AddListener([self] {
    if (self) self->OpenURL();
  });
  Button& exit = MenuButton(world, mainBox, "ButtonExit", "ExitText", -210);
  exit.onClick.AddListener([self] {
    if (self) self->ExitGame();
  });
  // Placed on the panel and not on the button it hides, so that it keeps running while the button
  // is inactive.
  MoreGamesButton& promoted = main.AddComponent<MoreGamesButton>();
  promoted.button = Ref<GameObject>(&moreGames.gameObject());
  promoted.exitButton = Ref<UiRect>(exit.GetComponent<UiRect>());
  // Run once by hand so that the buttons are already in the right rows before the first update.
  promoted.Refresh();

  // The settings screen over the menu. Built shown so that the binder finds
  // its quality label at the menu's creation; it closes before the first frame.
  SettingsScreen& screen = BuildSettingsScreen(world, canvas);
  screen.ShowForBinder();
  Ref<SettingsScreen> screenRef(&screen);
  // Menu and screen are linked both ways: the menu opens and closes the screen through this
  // function, and the screen's own close request goes to the menu's HideSettings instead of
  // closing the screen directly.
  menu.settingsScreen = [screenRef](bool open) {
    if (SettingsScreen* s = screenRef.Get()) open ? s->Open() : s->Close();
  };
  screen.onCloseRequested = [self] {
    if (self) self->HideSettings();
  };
  // Keys and pads walk the main menu too.
  main.AddComponent<NavigationScope>();

  // The message window (shown and closed by the settings component through its
  // canvas group) and the loading bar start hidden.
  GameObject& message = Widget(world, canvas, "MessageWindow", {0.5f, 0.5f}, {0, 0}, {900, 420});
  message.AddComponent<Image>().color = Charcoal;
  CanvasGroup& messageGroup = message.AddComponent<CanvasGroup>();
  // Hidden by transparency, the window still exists over the middle of the menu. Without turning
  // off raycasts as well, it would swallow clicks on what lies beneath it.
  messageGroup.SetAlpha(0);
  messageGroup.blocksRaycasts = false;
  messageGroup.interactable = false;
  Text& messageText = Label(world, Widget(world, message, "MessageBox", {0.5f, 0.5f}, {0, 60}, {820, 220}),
                            "MessageWindowText", 44);
  messageText.wrap = true;
  GameObject& close = Widget(world, message, "CloseButton", {0.5f, 0.5f}, {0, -130}, {320, 90});
  close.AddComponent<Image>().color = Color{0.55f, 0.3f, 0.08f, 0.92f};
  close.AddComponent<Button>().onClick.AddListener([] {
    // The settings object is looked up at the time of the click, so nothing is held from the
    // build; if there is none, the click does nothing.
    if (game::GameplaySettings* settings = game::GameplaySettings::Instance()) settings->CloseMessageWindow();
  });
  Label(world, close, "MessageCloseText", 40);

  BuildLoadingBar(world, canvas, {0, 90}, {1200, 34});
}

}  // namespace

void BuildMenuScene(World& world) {
  // Created first: the start-up of the run and the scene loader, then the
  // binder, the promotion page (with the in-app browser it listens to), the
  // music and the host object.
  world.CreateObject("GameplaySettings").AddComponent<game::GameplaySettings>();
  world.CreateObject("LoadingScene").AddComponent<game::LoadingScene>();
  world.CreateObject("Translate").AddComponent<game::Translate>();
  GameObject& promo = world.CreateObject("PromoSDK");
  promo.AddComponent<InAppBrowser>();
  promo.AddComponent<game::PromoSDK>();
  BuildMusic(world);
  GameObject& ads = world.CreateObject("Advertising");
  ads.AddComponent<game::AddADManager>();
  ads.AddComponent<game::Add30AD>();

  BuildYard(world);

  GameObject& eye = world.CreateObject("MenuCamera");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({0, 1.9f, -7});
  // A negative pitch tilts the view slightly up, towards the house and the sky; the dusk light
  // uses a positive one to shine down.
  eye.transform().SetRotation(Quaternion::Euler({-4, 0, 0}));
  Camera& camera = eye.AddComponent<Camera>();
  camera.fieldOfView = 60;
  // The same colour as the fog in MenuSky, so that distant trees fade into the sky without an
  // edge. Change both together.
  camera.backgroundColor = Color{0.16f, 0.1f, 0.17f, 1};
  eye.AddComponent<AudioListener>();

  const std::array<Vector3, 5> spots{{{-4, 0, 3}, {3, 0, 6}, {-1, 0, 8}, {5, 0, 2}, {-6, 0, 7}}};
  // The zombie types repeat in threes: the five spots get 0, 1, 2, 0 and 1.
  for (size_t i = 0; i < spots.size(); ++i) BuildMenuZombie(world, spots[i], static_cast<int>(i % 3));

  // Barrels by the fence.
  int barrelIndex = 0;
  // The y of 0.45 is half the height of a barrel, which makes it stand on the ground. The counter
  // gives each one its own name, from Barrel_Menu_1 to Barrel_Menu_3.
  for (Vector3 at : {Vector3{-7.6f, 0.45f, 5}, Vector3{7.4f, 0.45f, 9}, Vector3{-3.5f, 0.45f, 10.6f}}) {
    GameObject& barrel = Piece(world, nullptr, "Barrel_Menu_" + std::to_string(++barrelIndex), at,
                               MeshBuilder::Cylinder(0.3f, 0.9f, 10), Colors().barrel);
    barrel.SetTag("ExplosiveBarrel");
    CapsuleCollider& shape = barrel.AddComponent<CapsuleCollider>();
    shape.radius = 0.3f;
    shape.height = 0.9f;
    // The game's explosive barrel in its menu mode: it hurts the menu's zombies.
    game::ExplosiveBarrelScript& explosive = barrel.AddComponent<game::ExplosiveBarrelScript>();
    explosive.menu = true;
    // Measured from the first barrel, the zombies starting at (-4, 0, 3) and (-6, 0, 7) are about
    // 4.1 and 2.6 away and so within this radius, while the one at (-1, 0, 8), about 7.3 away, is
    // outside.
    explosive.explosionRadius = 6;
    explosive.explosionForce = 3000;
    explosive.damage = 200;
  }
  // Its blast and wreck come from the pools of the explosives.
  BuildExplosives(world);

  BuildHelicopter(world);

  GameObject& impact = world.CreateTemplate("EnemyImpact");
  ParticleSystem& blood = impact.AddComponent<ParticleSystem>();
  blood.looping = false;
  blood.duration = 0.3f;
  // No steady stream: all 16 particles come from the single burst at time 0.
  blood.emissionRate = 0;
  blood.bursts = {{0, 16}};
  // Additive drawing can only brighten what is behind it, so dark red blood needs ordinary
  // blending.
  blood.additiveBlend = false;
  blood.startLifetimeMin = 0.3f, blood.startLifetimeMax = 0.6f;
  blood.startSpeedMin = 1, blood.startSpeedMax = 3;
  blood.startSizeMin = 0.05f, blood.startSizeMax = 0.12f;
  blood.gravityModifier = 1;
  blood.startColor = Color{0.45f, 0.02f, 0.02f, 1};
  blood.endColor = Color{0.3f, 0.01f, 0.01f, 0};
  // Longer than the longest particle life of 0.6, so the last drops have faded before the object
  // goes. Raise it if the lifetimes grow.
  impact.AddComponent<SelfDestroy>().seconds = 1;
  GameObject& taps = world.CreateObject("MenuTouch");
  taps.AddComponent<game::MenuTouchScript>().enemyImpactTemplate = &impact;

  GameObject& menuObject = world.CreateObject("Menu");
  // The menu component must exist before the interface is built, because the buttons and the
  // settings screen are bound to it there.
  game::MenuScript& menu = menuObject.AddComponent<game::MenuScript>();
  BuildInterface(world, menu);
  // The warning gets a canvas of its own, apart from the one that BuildInterface makes for the
  // menu.
  AddSaveWarning(world, BuildCanvas(world), 16);
}

// Builds nothing itself: it just registers the two build functions under their names, so it has to
// run before the scene or the host object is asked for.
void RegisterMenuScene(World& world) {
  game::AssetsManager::RegisterResource(game::AddADManager::HostObjectName, BuildHostObjectTemplate);
  world.RegisterScene("MenuScene", BuildMenuScene);
}

}  // namespace content
