/*
 * Builds the zombies of a scene and the screen effects that damage shows on the player.
 * PopulateSpawners groups the tagged spawners by level, gives each a kind and fills its pool
 * through BuildZombie; the kind decides health, money and damage, the type decides the look and
 * any special gear. Materials are cached by type and one animation controller is built for all
 * zombies, so these are shared and not owned by a single zombie. BuildPlayerHealth has to run
 * before the zombies are built, because it sets the file-wide money text template that BuildZombie
 * hands to each one's health.
 */
#include "content/Zombies.h"

#include "content/BloodDecals.h"

#include <algorithm>
#include <map>

#include "enemies/DamageManager.h"
#include "enemies/DirtObject.h"
#include "enemies/RagdollZombie.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/EnemySpawner.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joints.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "weapons/FlyText.h"

namespace content {

using namespace platform;

namespace {

// The "+N$" template of the scene being built, for the zombies built after it.
Ref<GameObject> moneyTextTemplate;

using Condition = AnimatorCondition;
using Mode = AnimatorConditionMode;

// Locomotion states hold while "Speed" lies in their band; the action states
// (attack, eat) hold while it is 1, which only the behaviour's action states set.
AnimatorTransition ToBand(const char* state, float low, float high) {
  // Both conditions must hold together, so the transition fires only strictly between the two
  // limits. A speed right on a shared limit, such as 1.5 between walk and run, starts neither, and
  // the current state goes on.
  return {.destination = state,
          .conditions = {{"Speed", Mode::Greater, low}, {"Speed", Mode::Less, high}},
          .duration = 0.2f};
}

// Gives a locomotion state its ways out: one transition per band, leaving out the bands that lead
// back to itself. The run has two bands because the crawl's (1.9 to 2.05) is cut out of its range,
// so "Zombie_Run" gets four transitions and the others five. No band covers 0.5 to 1.05; a speed
// of 1 therefore moves nothing.
std::vector<AnimatorTransition> Locomotion(const char* except) {
  std::vector<AnimatorTransition> out;
  const struct {
    const char* name;
    float low, high;
  } bands[] = {{"Zombie_Idle", -1, 0.5f}, {"Zombie_Walk", 1.05f, 1.5f}, {"Zombie_Run", 1.5f, 1.9f},
               {"Zombie_Crawl", 1.9f, 2.05f}, {"Zombie_Run", 2.05f, 2.5f}, {"Zombie_FastRun", 2.5f, 100}};
  // The names are compared as text through string_view; comparing the bare pointers would not
  // reliably match equal names.
  for (const auto& band : bands)
    if (std::string_view(band.name) != except) out.push_back(ToBand(band.name, band.low, band.high));
  return out;
}

// Fills a plain description on the stack and moves it into BuildController at the end. The state
// names are repeated as text in the transitions, so renaming a state means changing ToBand's
// callers, Locomotion's table and the any-state list as well.
std::shared_ptr<const AnimatorController> MakeController() {
  AnimatorController c;
  c.name = "Zombie";
  c.parameters = {{"Speed", AnimatorParameterType::Float},    {"MirrorAttack", AnimatorParameterType::Bool},
                  {"Attack", AnimatorParameterType::Trigger}, {"Crawl", AnimatorParameterType::Trigger},
                  {"Eat", AnimatorParameterType::Trigger},    {"Throw", AnimatorParameterType::Trigger}};
  AnimatorLayer& base = c.layers.emplace_back();
  base.defaultState = "Zombie_Idle";
  // Shared by walk, run and fast run. Idle and crawl carry no footstep events.
  const std::vector<AnimationEvent> steps{{0.25f, "FootstepSound"}, {0.75f, "FootstepSound"}};
  base.states.push_back({.name = "Zombie_Idle", .length = 2.4f, .loop = true, .motion = Motion::Idle,
                         .transitions = Locomotion("Zombie_Idle")});
  base.states.push_back({.name = "Zombie_Walk", .length = 1.4f, .loop = true, .motion = Motion::Walk,
                         .events = steps, .transitions = Locomotion("Zombie_Walk")});
  base.states.push_back({.name = "Zombie_Run", .length = 0.8f, .loop = true, .motion = Motion::Run,
                         .events = steps, .transitions = Locomotion("Zombie_Run")});
  base.states.push_back({.name = "Zombie_FastRun", .length = 0.6f, .loop = true, .motion = Motion::FastRun,
                         .events = steps, .transitions = Locomotion("Zombie_FastRun")});
  base.states.push_back({.name = "Zombie_Crawl", .length = 1.6f, .loop = true, .motion = Motion::Crawl,
                         .transitions = Locomotion("Zombie_Crawl")});
  // Attacks and eating loop while the behaviour keeps "Speed" at 1: each pass is one hit.
  auto leaveAction = [] {
    // Lists all six bands, since an action state is not itself a band and has nothing to leave
    // out. At speed 1 none of them holds and the clip loops on; once the speed becomes 1.2, say,
    // the walk band takes over.
    return std::vector<AnimatorTransition>{ToBand("Zombie_Idle", -1, 0.5f), ToBand("Zombie_Walk", 1.05f, 1.5f),
                                           ToBand("Zombie_Run", 1.5f, 1.9f), ToBand("Zombie_Crawl", 1.9f, 2.05f),
                                           ToBand("Zombie_Run", 2.05f, 2.5f), ToBand("Zombie_FastRun", 2.5f, 100)};
  };
  base.states.push_back({.name = "Zombie_Attack", .length = 1.1f, .loop = true, .motion = Motion::Attack,
                         .events = {{0.45f, "ZombieHit"}}, .transitions = leaveAction()});
  base.states.push_back({.name = "Zombie_Attack_Mirror", .length = 1.1f, .loop = true,
                         .motion = Motion::AttackMirror, .events = {{0.45f, "ZombieHit"}},
                         .transitions = leaveAction()});
  base.states.push_back({.name = "Zombie_Eat", .length = 2.0f, .loop = true, .motion = Motion::Eat,
                         .transitions = leaveAction()});
  // Unlike the other actions, the throw does not wait for "Speed": it plays once and goes back to
  // idle through its exit time. Its three events are in the order pick up, start, end.
  base.states.push_back({.name = "Zombie_Throw", .length = 2.0f, .loop = false, .motion = Motion::Throw,
                         .events = {{0.3f, "CatchUpDirt"}, {0.55f, "StartThrow"}, {0.95f, "EndThrow"}},
                         .transitions = {{.destination = "Zombie_Idle", .hasExitTime = true, .duration = 0.2f}}});
  // The mirrored attack stands before the plain one on purpose. With "MirrorAttack" on, an
  // "Attack" trigger satisfies both entries, because the plain one does not ask for the bool to be
  // off, so only the order tells them apart.
  base.anyStateTransitions = {
      {.destination = "Zombie_Attack_Mirror",
       .conditions = {{"Attack", Mode::If}, {"MirrorAttack", Mode::If}},
       .duration = 0.15f},
      {.destination = "Zombie_Attack", .conditions = {{"Attack", Mode::If}}, .duration = 0.15f},
      {.destination = "Zombie_Crawl", .conditions = {{"Crawl", Mode::If}}, .duration = 0.2f},
      {.destination = "Zombie_Eat", .conditions = {{"Eat", Mode::If}}, .duration = 0.3f},
      {.destination = "Zombie_Throw", .conditions = {{"Throw", Mode::If}}, .duration = 0.15f},
  };
  return BuildController(std::move(c));
}

// One look per behaviour type: desaturated greens and greys with an accent.
struct Look {
  Color skin{0.45f, 0.55f, 0.42f};
  Color shirt{0.35f, 0.38f, 0.36f};
  Color trousers{0.25f, 0.27f, 0.3f};
  Color glow = Color::Black();
  float height = 1.0f;  // scale of the body's length
  float width = 1.0f;   // scale of the body's breadth
  // Without legs BuildZombie skips the leg bones, sets the hips at a fixed 0.25 and uses a low
  // capsule and agent of 0.6.
  bool legs = true;
};

// Starts from the defaults of Look, and each case overwrites only what differs. Of the types
// listed in ZombieTypesOfKind, 4, 7 and 9 have no case and share the grey look at the end.
Look LookOf(int type) {
  Look look;
  switch (type) {
    // Kept as a case of its own so that type 0 stays with the plain defaults and does not fall
    // into the grey look.
    case 0: break;
    case 1: look.shirt = {0.5f, 0.2f, 0.16f}; look.height = 1.04f; look.width = 0.92f; break;  // runner
    case 2: look.skin = {0.52f, 0.54f, 0.5f}; look.shirt = {0.3f, 0.36f, 0.45f}; break;
    case 3: look.legs = false; look.shirt = {0.4f, 0.34f, 0.26f}; break;  // crawler without legs
    case 10: look.skin = {0.55f, 0.85f, 0.3f}; look.glow = {0.25f, 0.6f, 0.05f}; look.shirt = {0.6f, 0.6f, 0.2f}; break;
    case 11: look.shirt = {0.55f, 0.5f, 0.45f}; look.height = 0.95f; break;
    case 12: look.skin = {0.5f, 0.5f, 0.38f}; look.shirt = {0.42f, 0.3f, 0.18f}; look.trousers = {0.35f, 0.25f, 0.15f};
      look.width = 1.25f; look.height = 1.03f; break;  // the bulky mud-brown thrower
    default: look.shirt = {0.32f, 0.32f, 0.32f}; look.height = 0.98f; break;  // standers
  }
  return look;
}

struct Materials {
  std::shared_ptr<Material> skin, shirt, trousers, burnt;
};

// Makes the materials of a type on the first request and returns the same shared pointers
// afterwards, for as long as the program runs. A change made to one of these materials therefore
// shows on every zombie of that type. The cache has no lock, so calls must not overlap on several
// threads.
Materials MaterialsOf(int type) {
  static std::map<int, Materials> cache;
  auto found = cache.find(type);
  if (found != cache.end()) return found->second;
  const Look look = LookOf(type);
  Materials m;
  m.skin = Material::Make("ZombieSkin" + std::to_string(type), look.skin, TexturePattern::ZombieSkin);
  m.skin->emissive = look.glow;
  m.shirt = Material::Make("ZombieShirt" + std::to_string(type), look.shirt, TexturePattern::None);
  m.trousers = Material::Make("ZombieTrousers" + std::to_string(type), look.trousers, TexturePattern::None);
  m.burnt = Material::Make("ZombieBurnt", Color{0.3f, 0.25f, 0.22f}, TexturePattern::BurntSkin);
  cache[type] = m;
  return m;
}

// Keeps the order of the names but skips those for which LoadClip gives nothing, so the list can
// be shorter than the call suggests, or empty. Positions shift then: without "geiger_low", the mid
// clip would come first.
game::ClipList Clips(std::initializer_list<const char*> names) {
  game::ClipList out;
  for (const char* n : names)
    if (auto clip = LoadClip(n)) out.push_back(clip);
  return out;
}

// A bone: an object with a kinematic body, a box collider tagged "Enemy", a
// joint to its parent's body, and a box of mesh hanging from its pivot.
GameObject& Bone(World& world, GameObject& parent, const char* name, Vector3 at, Vector3 size, Vector3 meshCentre,
                 const std::shared_ptr<Material>& material, bool skin, float mass) {
  // `at` places the bone's pivot in the parent's space, while `meshCentre` shifts collider and
  // mesh away from it. That is how a limb turns about its upper end and not about its middle.
  GameObject& bone = world.CreateObject(name, &parent);
  bone.transform().SetLocalPosition(at);
  bone.SetTag("Enemy");
  Rigidbody& body = bone.AddComponent<Rigidbody>();
  body.mass = mass;
  // Kinematic, so gravity and hits do not move the bone and its pose comes from its transform.
  body.isKinematic = true;
  body.drag = 0.1f;
  body.angularDrag = 0.5f;
  BoxCollider& box = bone.AddComponent<BoxCollider>();
  box.size = size;
  box.center = meshCentre;
  // The "body" object that holds the hips has no Rigidbody, so the hips get no joint and the
  // skeleton is not tied to the root's body. Every later bone hangs from one made here, which
  // makes 15 joints for 16 bones, or 9 for 10 without legs.
  if (Rigidbody* parentBody = parent.GetComponent<Rigidbody>()) {
    ConeTwistJoint& joint = bone.AddComponent<ConeTwistJoint>();
    joint.connectedBody = parentBody;
    joint.axis = {0, 1, 0};
    joint.swingSpan1 = joint.swingSpan2 = 50;
    joint.twistSpan = 25;
  }
  // The mesh sits on a child so that it can be offset while the bone's own origin stays the pivot.
  GameObject& part = world.CreateObject("Mesh", &bone);
  part.transform().SetLocalPosition(meshCentre);
  if (skin) part.SetTag("Skin");
  AddMesh(part, MeshBuilder::Box(size), material);
  return bone;
}

}  // namespace

// The values are in the order health, money, damage. Any kind other than 2 or 3 gets those of kind
// 1. With the random part of -10 to 9, a kill of kind 1 pays 25 to 44 before multipliers.
ZombieBase ZombieBaseOf(int kind) {
  // Kill money stays well above the random -10 of a kill, so no kill pays nothing.
  if (kind == 2) return {150, 55, 5};
  if (kind == 3) return {220, 90, 8};
  return {100, 35, 5};
}

// Built on the first call and const from then on, so all animators can point to the same object.
std::shared_ptr<const AnimatorController> ZombieController() {
  static std::shared_ptr<const AnimatorController> shared = MakeController();
  return shared;
}

// PopulateSpawners walks these lists by index and starts over at the end, so a repeated number
// makes a type more frequent and the order matters for small pools: three zombies of kind 3 are
// 12, 1, 12, and type 9 first appears with the fourth. A list must not be empty, since its size is
// used as a divisor.
const std::vector<int>& ZombieTypesOfKind(int kind) {
  static const std::vector<int> kind1{0, 2, 11, 4, 0, 7};
  static const std::vector<int> kind2{1, 3, 10, 1, 3};
  static const std::vector<int> kind3{12, 1, 12, 9};
  if (kind == 2) return kind2;
  if (kind == 3) return kind3;
  return kind1;
}

// Works from the root inwards: capsule, agent and sounds first, then the bones, then health and
// behaviour, which refer to materials, sources and bones made before them. `h` stretches lengths
// and `w` breadths; head, hands and feet keep a fixed size.
GameObject& BuildZombie(World& world, GameObject* parent, const std::string& name, int kind, int type) {
  const Look look = LookOf(type);
  const Materials m = MaterialsOf(type);
  const float h = look.height, w = look.width;

  GameObject& root = world.CreateObject(name, parent);
  root.SetTag("Enemy");
  // The body's capsule ends below the neck: the "Head" capsule above it is
  // the only collider a shot at the head can meet first, from any side, also
  // while the head leans forward over the chest. The agent keeps the full height.
  const float hipHeight = look.legs ? 0.95f * h : 0.25f;
  // Must equal the sum of the bone offsets further down: 0.1 to the spine, 0.28 to the chest and
  // 0.34 to the head, the last two scaled by `h`. With legs and `h` = 1 that is 0.95 + 0.1 + 0.62
  // = 1.67. Change an offset there and this line has to follow.
  const float neckHeight = hipHeight + 0.1f + 0.62f * h;  // the "Head" bone's pivot (hips, spine, chest)
  CapsuleCollider& capsule = root.AddComponent<CapsuleCollider>();
  capsule.radius = 0.3f * w;
  // Ends 0.1 below the neck: at `h` = 1 the top is at 1.57, while the head's capsule begins at
  // 1.65.
  capsule.height = look.legs ? neckHeight - 0.1f : 0.6f;
  // Half the height, so the capsule stands on the root's origin, at the feet.
  capsule.center = {0, capsule.height / 2, 0};
  Rigidbody& rootBody = root.AddComponent<Rigidbody>();
  rootBody.isKinematic = true;
  NavMeshAgent& agent = root.AddComponent<NavMeshAgent>();
  agent.radius = 0.35f * w;
  agent.height = look.legs ? 1.8f * h : 0.6f;
  agent.angularSpeed = 240;
  root.AddComponent<Animator>().SetController(ZombieController());
  AudioSource& voice = root.AddComponent<AudioSource>();
  // A second source lets the footsteps play at half volume without lowering the voice.
  AudioSource& steps = root.AddComponent<AudioSource>();
  steps.volume = 0.5f;

  // The body: a child named after the zombie, then the bones of the skeleton.
  GameObject& body = world.CreateObject(name, &root);
  // The bone names and their nesting form the path by which the thrower's right hand is looked up
  // below, so renaming or regrouping them breaks that lookup.
  GameObject& hips = Bone(world, body, "Hips", {0, hipHeight, 0}, {0.34f * w, 0.18f, 0.2f * w}, {0, 0, 0},
                          m.trousers, false, 10);
  GameObject& spine = Bone(world, hips, "Spine_jnt", {0, 0.1f, 0}, {0.32f * w, 0.28f * h, 0.2f * w},
                           {0, 0.14f * h, 0}, m.shirt, false, 10);
  GameObject& chest = Bone(world, spine, "Chest", {0, 0.28f * h, 0}, {0.4f * w, 0.3f * h, 0.24f * w},
                           {0, 0.15f * h, 0}, m.shirt, false, 10);
  GameObject& head = Bone(world, chest, "Head", {0, 0.34f * h, 0}, {0.22f, 0.26f, 0.24f}, {0, 0.13f, 0.02f},
                          m.skin, true, 4);
  // Replaces the "Enemy" tag that Bone has set. The tag belongs to the object, so it counts for
  // the head's box as well as for the capsule added next.
  head.SetTag("EnemyHead");
  CapsuleCollider& headShape = head.AddComponent<CapsuleCollider>();
  headShape.radius = 0.13f;
  headShape.height = 0.3f;
  headShape.center = {0, 0.13f, 0};
  for (int side = 0; side < 2; ++side) {
    // Mirrors the x offsets: the left limbs lie at negative x, the right ones at positive x.
    const float s = side == 0 ? -1.0f : 1.0f;
    const char* arm = side == 0 ? "ArmL" : "ArmR";
    const char* forearm = side == 0 ? "ForearmL" : "ForearmR";
    const char* hand = side == 0 ? "HandL" : "HandR";
    GameObject& upper = Bone(world, chest, arm, {s * 0.25f * w, 0.26f * h, 0}, {0.11f * w, 0.3f * h, 0.11f * w},
                             {0, -0.15f * h, 0}, m.shirt, false, 2);
    // The offset equals the length of the upper arm, so the elbow lies at its lower end. Forearm
    // to hand, thigh to shin and shin to foot follow the same pattern.
    GameObject& lower = Bone(world, upper, forearm, {0, -0.3f * h, 0}, {0.09f * w, 0.28f * h, 0.09f * w},
                             {0, -0.14f * h, 0}, m.skin, true, 1.5f);
    Bone(world, lower, hand, {0, -0.28f * h, 0}, {0.08f, 0.1f, 0.05f}, {0, -0.05f, 0}, m.skin, true, 0.5f);
    // Comes after the arms, so a legless zombie still has both of them.
    if (!look.legs) continue;
    const char* leg = side == 0 ? "LegL" : "LegR";
    const char* shin = side == 0 ? "ShinL" : "ShinR";
    const char* foot = side == 0 ? "FootL" : "FootR";
    // The leg lengths fit the hip height: at `h` = 1 the foot's pivot is at 0.95 - 0.05 - 0.84 =
    // 0.06, and the foot's box reaches 0.06 below it, down to the ground.
    GameObject& thigh = Bone(world, hips, leg, {s * 0.1f * w, -0.05f, 0}, {0.14f * w, 0.42f * h, 0.14f * w},
                             {0, -0.21f * h, 0}, m.trousers, false, 5);
    GameObject& calf = Bone(world, thigh, shin, {0, -0.42f * h, 0}, {0.12f * w, 0.42f * h, 0.12f * w},
                            {0, -0.21f * h, 0}, m.trousers, false, 4);
    Bone(world, calf, foot, {0, -0.42f * h, 0}, {0.11f, 0.06f, 0.24f}, {0, -0.03f, 0.05f}, m.skin, true, 1);
  }

  game::DamageManager& health = root.AddComponent<game::DamageManager>();
  const ZombieBase base = ZombieBaseOf(kind);
  health.HP = static_cast<float>(base.health);
  health.money = base.money;
  health.zombieLevel = kind;
  health.deadSound = Clips({"zombie_death_1", "zombie_death_2"});
  health.defaultMaterial = m.skin;
  health.burntMaterial = m.burnt;
  // Takes the template as it is now; a later BuildPlayerHealth does not reach zombies that already
  // exist.
  health.addMoneyText = moneyTextTemplate;

  game::SmartZombieAI& ai = root.AddComponent<game::SmartZombieAI>();
  ai.zombieType = type;
  ai.damage = base.damage;
  // Every zombie of a fighting level notices the player anywhere in its room
  // from anywhere in its yard (the far yard corner lies some 32 m from the far
  // room corner), so no wave waits on one wandering out of earshot. Levels
  // stand 60 m apart: the radius never reaches into another one.
  ai.findRadius = 32;
  ai.stopDistance = 45;
  ai.moanSound = Clips({"moan_1", "moan_2", "moan_3"});
  ai.attackSound = Clips({"zombie_hit_1", "zombie_hit_2"});
  ai.footstepSound = Clips({"footstep_1", "footstep_2", "footstep_3", "footstep_4"});
  ai.secondAudioSource = steps;
  // The type with the glowing skin gets a third, looping source of its own, so the counter can run
  // beside voice and steps.
  if (type == 10) {
    AudioSource& geiger = root.AddComponent<AudioSource>();
    geiger.loop = true;
    ai.geigerAudioSource = geiger;
    ai.geigerSound = Clips({"geiger_low", "geiger_mid", "geiger_high"});
  }
  if (type == 12) {
    ai.throwSound = Clips({"dirt_throw"});
    ai.laughtSound = Clips({"laugh"});
    ai.rightHand = world.Find(name + "/" + name + "/Hips/Spine_jnt/Chest/ArmR/ForearmR/HandR");
    // This path starts below the root, so the zombie's name appears once in it and not twice.
    if (!ai.rightHand) {
      // Built inside an inactive parent: walk down by hand.
      if (Transform* found = root.transform().Find(name + "/Hips/Spine_jnt/Chest/ArmR/ForearmR/HandR"))
        ai.rightHand = &found->gameObject();
    }
    // All throwers of a world share one clump, found by its name. The search includes inactive
    // objects; otherwise a switched-off template would be missed and another made for the next
    // thrower.
    GameObject* clump = world.FindIncludingInactive("DirtClump");
    if (!clump) {
      GameObject& made = world.CreateTemplate("DirtClump");
      AddMesh(made, MeshBuilder::Sphere(0.14f), Material::Make("Dirt", Color{0.32f, 0.22f, 0.12f},
                                                                  TexturePattern::Concrete));
      SphereCollider& shape = made.AddComponent<SphereCollider>();
      shape.radius = 0.2f;
      // A trigger reports overlaps but pushes nothing. Its radius of 0.2 is wider than the visible
      // ball of 0.14.
      shape.isTrigger = true;
      made.SetLayer(2);
      made.AddComponent<game::DirtObject>();
      clump = &made;
    }
    ai.dirtObject = clump;
  }
  (void)voice;
  root.AddComponent<game::RagdollZombie>();
  root.AddComponent<BloodOnDeath>();
  // Switched off last, because the path lookup through the world above depends on the zombie being
  // active.
  root.SetActive(false);
  return root;
}

// Sets up the overlays, the money text and the player's health in one go. Each call replaces the
// file-wide text template, so it belongs before PopulateSpawners of the same scene.
void BuildPlayerHealth(World& world, GameObject& player, GameObject& canvas) {
  auto overlay = [&](const char* name, Color color) -> GameObject& {
    GameObject& o = world.CreateObject(name, &canvas);
    o.AddComponent<UiRect>().Stretch();
    o.AddComponent<Image>().color = color;
    CanvasGroup& group = o.AddComponent<CanvasGroup>();
    // The group's alpha multiplies the image's own, so the overlay starts invisible; at full group
    // alpha the red screen still shows at only 0.55. With raycasts off, the full-screen image does
    // not swallow touches meant for the buttons.
    group.SetAlpha(0);
    group.interactable = false;
    group.blocksRaycasts = false;
    return o;
  };
  overlay("RedScreen", Color{0.7f, 0.02f, 0.02f, 0.55f});
  overlay("DirtScreen", Color{0.3f, 0.2f, 0.1f, 0.9f});
  GameObject& arrow = world.CreateObject("ArrowMedic", &canvas);
  UiRect& arrowRect = arrow.AddComponent<UiRect>();
  // Anchored to the middle of the canvas's lower edge, so the offset below counts from there: 195
  // to the right and 220 up.
  arrowRect.anchorMin = arrowRect.anchorMax = {0.5f, 0};
  // Over the first-aid kit's slot (the fifth of the shortcut bar).
  arrowRect.anchoredPosition = {195, 220};
  arrowRect.sizeDelta = {80, 80};
  Image& arrowImage = arrow.AddComponent<Image>();
  arrowImage.color = Color{0.3f, 1, 0.4f, 1};
  arrowImage.sprite = "hud_arrow_down";
  arrowImage.raycastTarget = false;
  arrow.AddComponent<CanvasGroup>().SetAlpha(0);

  GameObject& text = world.CreateTemplate("AddMoneyText");
  text.AddComponent<UiRect>().sizeDelta = {300, 70};
  Text& line = text.AddComponent<Text>();
  line.fontSize = 48;
  line.color = Color{1, 0.78f, 0.35f, 1};
  text.AddComponent<CanvasGroup>();
  text.AddComponent<game::FlyText>().objectName = "MoneyText";
  moneyTextTemplate = text;

  player.AddComponent<AudioSource>();
  game::DamageManager& health = player.AddComponent<game::DamageManager>();
  health.isPlayer = true;
  health.HP = 100;
  health.healSound = Clips({"heal"});
  // The body the zombies eat: off while the capsule stands for the player,
  // on at death. It reaches from the floor to above the head however far the
  // dead view sinks (1.5), so the attack ray at 1.5 above a zombie's feet
  // still finds it.
  GameObject& body = world.CreateObject("PlayerBody", &player);
  CapsuleCollider& shape = body.AddComponent<CapsuleCollider>();
  shape.radius = 0.4f;
  // With the centre at 1.6 the capsule spans -0.1 to 3.3. Sunk by 1.5 it spans -1.6 to 1.8, which
  // still covers the ray at 1.5.
  shape.height = 3.4f;
  shape.center = {0, 1.6f, 0};
  // Only the collider is off, the object stays active; `deadBody` gives the health component the
  // collider to switch on.
  shape.SetEnabled(false);
  health.deadBody = Ref<Collider>(&shape);
}

void PopulateSpawners(World& world, const std::vector<std::string>& tutorialSpawners, int poolSize) {
  std::vector<GameObject*> found;
  // Collects first and builds afterwards, because the extra spawners made below carry the same tag
  // and would change the scene during the walk.
  world.VisitScene([&](GameObject& o) {
    if (o.CompareTag("EnemySpawner")) found.push_back(&o);
    return true;
  });
  std::map<GameObject*, std::vector<GameObject*>> byLevel;
  // A level is the topmost object above a spawner. The map is ordered by address, so the order of
  // levels may vary between runs; the kinds do not depend on it, since `turn` starts anew for each
  // level.
  for (GameObject* spawner : found) byLevel[&spawner->transform().root().gameObject()].push_back(spawner);

  for (auto& [level, spawners] : byLevel) {
    std::vector<std::pair<GameObject*, int>> kinds;
    // Indexed by kind, so place 0 stays unused.
    bool has[4] = {false, false, false, false};
    int turn = 0;
    for (GameObject* spawner : spawners) {
      const bool tutorial =
          std::find(tutorialSpawners.begin(), tutorialSpawners.end(), spawner->name()) != tutorialSpawners.end();
      // `turn` advances only for spawners outside the tutorial: 0 gives 1 % 3 + 1 = 2, 1 gives 3,
      // 2 gives 3 % 3 + 1 = 1.
      const int kind = tutorial ? 1 : ((turn++ + 1) % 3) + 1;  // 2, 3, 1, ...
      kinds.emplace_back(spawner, kind);
      has[kind] = true;
    }
    // Every level sends every kind, or its waves could not end.
    for (int kind = 1; kind <= 3; ++kind) {
      // A level with a single ordinary spawner has kind 2 only and gets two extras, for kinds 1
      // and 3.
      if (has[kind] || spawners.empty()) continue;
      GameObject* last = spawners.back();
      GameObject& extra = world.CreateObject(last->name() + "_" + std::to_string(kind),
                                             last->transform().parent() ? &last->transform().parent()->gameObject()
                                                                        : nullptr);
      // Measured from the same last spawner each time and scaled by the kind, so extras do not
      // coincide: kind 1 stands 2 further along z, kind 3 stands 6.
      extra.transform().SetLocalPosition(last->transform().localPosition() + Vector3{0, 0, 2.0f * kind});
      extra.transform().SetLocalScale(last->transform().localScale());
      extra.SetTag("EnemySpawner");
      extra.SetLayer(2);
      kinds.emplace_back(&extra, kind);
    }
    for (auto& [spawnerObject, kind] : kinds) {
      game::EnemySpawner& spawner = spawnerObject->AddComponent<game::EnemySpawner>();
      spawner.spawnLevel = kind;
      // Compares whole names, so an extra made from a tutorial spawner, with its added "_2" or
      // "_3", is not a tutorial one unless that name is listed too.
      spawner.isTutorial = std::find(tutorialSpawners.begin(), tutorialSpawners.end(), spawnerObject->name()) !=
                           tutorialSpawners.end();
      spawner.timeSpawn = kind == 1 ? 3 : (kind == 2 ? 5 : 8);
      spawner.timeDelay = kind == 1 ? 0 : 4;
      spawner.maxObject = poolSize;
      // The pool hangs from the level and not from the spawner, so the zombies do not inherit the
      // spawner's scale or its active state.
      GameObject& holder = world.CreateObject(spawnerObject->name() + "_Zombies", level);
      const std::vector<int>& types = ZombieTypesOfKind(kind);
      for (int i = 0; i < poolSize; ++i) {
        const int type = types[static_cast<size_t>(i) % types.size()];
        GameObject& zombie = BuildZombie(world, &holder, spawnerObject->name() + "_Zombie_" + std::to_string(i),
                                         kind, type);
        // Set in world space, because the holder does not share the spawner's position.
        zombie.transform().SetPosition(spawnerObject->transform().position());
        spawner.enemyObjects.emplace_back(&zombie);
      }
    }
  }
}

}  // namespace content
