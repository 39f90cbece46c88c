/*
 * Builds a closed hall, 14 wide, 20 deep and 3 high, and fills it with things to shoot, push, blow
 * up and fight. BuildRange first lays the fixed blocks and lamps under one root and merges their
 * meshes; whatever moves or vanishes later is added after that merge. The player and the canvas
 * come next, since the touch controls, flashbang effect, weapons and arsenal take them as
 * arguments. The explosive templates are made before the arsenal for the same reason.
 */
#include "content/Range.h"

#include <string>

#include "content/Arsenal.h"
#include "content/Barricades.h"
#include "content/Explosives.h"
#include "content/PlayerRig.h"
#include "content/Weapons.h"
#include "content/Zombies.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/EnemySpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiSystem.h"

namespace content {

using namespace platform;

namespace {

// Mesh and collider share one size, so what is seen is what stops the player and the bullets. The
// root stays at the origin, so `centre` is also the world position.
GameObject& Block(World& world, GameObject& parent, const char* name, Vector3 centre, Vector3 size,
                  const std::shared_ptr<Material>& material) {
  GameObject& o = world.CreateObject(name, &parent);
  o.transform().SetLocalPosition(centre);
  AddMesh(o, MeshBuilder::Box(size), material);
  o.AddComponent<BoxCollider>().size = size;
  return o;
}

// Weapons and items: the player's items, a target of every surface, and two
// zombies standing at the far end.
void BuildRangeWeapons(World& world, GameObject& root, const PlayerRig& rig, GameObject& canvas) {
  BuildPlayerHealth(world, *rig.player, canvas);
  BuildPlayerItems(world, rig, canvas);
  // Six targets, 1.4 apart from x = -3.5, end at x = 3.5, so the row is centred in the hall.
  BuildSurfaceTargets(world, root, -3.5f, 6.5f);
  for (int i = 0; i < 2; ++i) {
    GameObject& zombie = BuildZombie(world, &root, "RangeZombie_" + std::to_string(i), 1, 0);
    // The two zombies stand at x = -2 and x = 2, and the half turn below makes them face the
    // player's starting point at z = -7.
    zombie.transform().SetLocalPosition({-2.0f + 4.0f * static_cast<float>(i), 0, 4.0f});
    zombie.transform().SetLocalRotation(Quaternion::Euler({0, 180, 0}));
    // Targets stand still until the player comes near: the short noticing
    // distance, not the fighting levels' yard-wide one.
    if (auto* ai = zombie.GetComponent<game::SmartZombieAI>()) ai->findRadius = 10;
    // Switched on last, with its place and noticing distance already set. The spawner's pool below
    // gets no such call.
    zombie.SetActive(true);
  }
}

// A spawner at the far end with a walker, a runner and a thrower, idle until
// switched on (`set Spawner_Range:EnemySpawner.onActive true`); with no wave
// cycle here it keeps up to its pool alive.
void BuildRangeSpawner(World& world, GameObject& root) {
  GameObject& point = world.CreateObject("Spawner_Range", &root);
  point.transform().SetLocalPosition({0, 0.5f, 7.5f});
  point.transform().SetLocalScale({6, 1, 2});
  point.SetTag("EnemySpawner");
  point.SetLayer(2);
  game::EnemySpawner& spawner = point.AddComponent<game::EnemySpawner>();
  spawner.onActive = false;
  spawner.timeSpawn = 2;
  spawner.maxObject = 3;
  // The pool is a sibling of the spawn point and not its child, so the point's {6, 1, 2} scale
  // does not stretch the zombies.
  GameObject& pool = world.CreateObject("Spawner_Range_Zombies", &root);
  int i = 0;
  for (int type : {0, 1, 12}) {
    // The number in the name counts the pool entries and is not the type: type 12 becomes
    // "Spawner_Range_Zombie_2".
    GameObject& zombie = BuildZombie(world, &pool, "Spawner_Range_Zombie_" + std::to_string(i++), 1, type);
    zombie.transform().SetPosition(point.transform().position());
    spawner.enemyObjects.emplace_back(&zombie);
  }
}

void BuildRange(World& world) {
  GameObject& root = world.CreateObject("Range");
  root.AddComponent<NavMeshSource>();

  auto floor = Material::Make("RangeFloor", Color{0.62f, 0.5f, 0.36f}, TexturePattern::WoodPlanks);
  auto wall = Material::Make("RangeWall", Color{0.72f, 0.42f, 0.34f}, TexturePattern::Brick);
  auto ceiling = Material::Make("RangeCeiling", Color{0.55f, 0.55f, 0.53f}, TexturePattern::Concrete);
  auto crate = Material::Make("RangeCrate", Color{0.66f, 0.52f, 0.3f}, TexturePattern::WoodPlanks);
  auto metal = Material::Make("RangeMetal", Color{0.25f, 0.42f, 0.45f}, TexturePattern::Metal);
  auto target = Material::Make("RangeTarget", Color{0.85f, 0.15f, 0.1f});
  auto lamp = Material::Make("RangeLamp", Color{1, 0.9f, 0.7f});
  lamp->emissive = Color{1, 0.85f, 0.6f};
  // The point light sits at the centre of the bulb, behind all its faces, so a lit bulb would look
  // dark; unlit, it shows its own glow.
  lamp->lit = false;

  const float w = 14, d = 20, h = 3;
  // Floor, ceiling and walls are 0.2 thick and pushed out by 0.1, so their inner faces lie exactly
  // on the room's measures: the floor's top is at y = 0, and the north wall, centred at z = 10.1,
  // starts at z = 10.
  Block(world, root, "Floor", {0, -0.1f, 0}, {w, 0.2f, d}, floor);
  Block(world, root, "Ceiling", {0, h + 0.1f, 0}, {w, 0.2f, d}, ceiling);
  Block(world, root, "WallNorth", {0, h / 2, d / 2 + 0.1f}, {w, h, 0.2f}, wall);
  Block(world, root, "WallSouth", {0, h / 2, -d / 2 - 0.1f}, {w, h, 0.2f}, wall);
  Block(world, root, "WallEast", {w / 2 + 0.1f, h / 2, 0}, {0.2f, h, d}, wall);
  Block(world, root, "WallWest", {-w / 2 - 0.1f, h / 2, 0}, {0.2f, h, d}, wall);

  for (int i = 0; i < 3; ++i) {
    float x = -4.0f + 4.0f * static_cast<float>(i);
    GameObject& t = Block(world, root, "Target", {x, 1.3f, 8.5f}, {0.8f, 0.8f, 0.1f}, target);
    t.SetTag("Target");
    // The post is 0.9 high and ends where the target begins: 1.3 minus half of 0.8 is 0.9.
    Block(world, root, "TargetPost", {x, 0.45f, 8.55f}, {0.1f, 0.9f, 0.1f}, metal);
  }
  Block(world, root, "Crate", {3.5f, 0.4f, 2}, {0.8f, 0.8f, 0.8f}, crate);
  Block(world, root, "Crate", {4.2f, 0.4f, 2.6f}, {0.8f, 0.8f, 0.8f}, crate);
  // Rests on the other two crates: their tops are at 0.8, and half its own height makes 1.2.
  Block(world, root, "Crate", {3.8f, 1.2f, 2.3f}, {0.8f, 0.8f, 0.8f}, crate);
  for (int i = 0; i < 3; ++i) {
    GameObject& bulb = world.CreateObject("Lamp", &root);
    // Lamps hang at z = -6, 0 and 6. Each reaches 9, so neighbouring pools of light overlap.
    bulb.transform().SetLocalPosition({0, h - 0.15f, -6.0f + 6.0f * static_cast<float>(i)});
    AddMesh(bulb, MeshBuilder::Sphere(0.12f), lamp);
    Light& light = bulb.AddComponent<Light>();
    light.type = LightType::Point;
    light.color = Color{1, 0.82f, 0.6f};
    light.intensity = 1.6f;
    light.range = 9;
  }
  GameObject& moon = world.CreateObject("Moon");
  moon.transform().SetRotation(Quaternion::Euler({50, 30, 0}));
  Light& moonLight = moon.AddComponent<Light>();
  moonLight.type = LightType::Directional;
  moonLight.color = Color{0.45f, 0.5f, 0.7f};
  moonLight.intensity = 0.5f;

  // One mesh per material, cut small enough for per-vertex light.
  CombineStaticMeshes(root);
  // Explosives (after the merge: they move and vanish): two barrels close
  // enough to set each other off, and a gas tank.
  // They stand by the west wall, out of the line of fire to the targets.
  BuildBarrel(world, root, "Barrel_0_0", {-6, 0, -2});
  BuildBarrel(world, root, "Barrel_0_1", {-6.1f, 0, -0.8f});
  BuildGasTank(world, root, "GasTank_0_0", {-6.2f, 0, 0.8f});

  PlayerRig rig = BuildPlayer(world, {0, 0, -7}, 0);
  GameObject& canvas = BuildCanvas(world);
  BuildTouchControls(world, canvas, *rig.input);
  const ExplosiveTemplates explosives = BuildExplosives(world);
  BuildFlashbangEffect(world, rig, canvas);
  BuildRangeWeapons(world, root, rig, canvas);
  BuildRangeSpawner(world, root);
  BuildRangeBarricade(world, root, canvas);
  BuildArsenal(world, rig, explosives);

  GameObject& sample = world.CreateObject("SampleText", &canvas);
  UiRect& rect = sample.AddComponent<UiRect>();
  rect.anchorMin = rect.anchorMax = {0.5f, 1};
  // Anchor and pivot are both the top centre, so the text hangs 30 below the upper edge on any
  // canvas width.
  rect.pivot = {0.5f, 1};
  rect.anchoredPosition = {0, -30};
  rect.sizeDelta = {1700, 120};
  Text& text = sample.AddComponent<Text>();
  text.text = "Skorrin  僵尸来了  좀비가 온다  ゾンビが来る  Зомби идут  Ça déjà été, Straße";
  text.fontSize = 44;
  text.color = Color{1, 0.86f, 0.55f, 1};
}

}  // namespace

void RegisterRange(World& world) { world.RegisterScene("Range", BuildRange); }

}  // namespace content
