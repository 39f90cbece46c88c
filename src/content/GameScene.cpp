#include "content/GameScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/House.h"
#include "content/PlayerRig.h"
#include "content/Weapons.h"
#include "content/Zombies.h"
#include "gameplay/GameplayManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "services/Test.h"
#include "weapons/FlyText.h"

namespace content {

using namespace platform;

namespace {

constexpr float RoomHeight = 3;
constexpr float WallThickness = 0.2f;
constexpr int TriggerLayer = 2;    // ignored by default casts
constexpr int BarricadeLayer = 16; // blockers of plank places

// A blocker in a door opening is solid exactly while it shows: a hidden one
// (an open door) lets the player through.
class SolidWhileShown : public Component {
  SKORRIN_COMPONENT(SolidWhileShown)
 public:
  void OnUpdate() override {
    auto* shown = GetComponent<Renderer>();
    auto* solid = GetComponent<Collider>();
    if (shown && solid && solid->enabled() != shown->enabled()) solid->SetEnabled(shown->enabled());
  }
  static void Reflect(Reflector<SolidWhileShown>&) {}
};

// Walking into a passage switches to its level and puts the player on that
// level's spawn point; refused while a wave runs. The level entry with its
// fade replaces this.
class StandInPassage : public Component {
  SKORRIN_COMPONENT(StandInPassage)
 public:
  int targetLevel = 0;
  void OnTriggerEnter(Collider& other) override {
    if (!other.gameObject().CompareTag("Player")) return;
    game::GameplayManager* manager = game::GameplayManager::instantiate.Get();
    if (!manager || manager->isWave) return;
    GameObject& player = other.gameObject();
    manager->SwitchLevel(targetLevel);
    GameObject* spawn = World::Current().FindIncludingInactive("Player_Spawn_Level_" + std::to_string(targetLevel));
    if (spawn) player.transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
  }
  static void Reflect(Reflector<StandInPassage>& r) { r.Field("targetLevel", &StandInPassage::targetLevel); }
};

struct Palette {
  std::shared_ptr<Material> floor, wall, ceiling, wood, blocker, lamp;
};

GameObject& Block(World& world, GameObject& parent, const std::string& name, Vector3 centre, Vector3 size,
                  const std::shared_ptr<Material>& material) {
  GameObject& o = world.CreateObject(name, &parent);
  o.transform().SetLocalPosition(centre);
  AddMesh(o, MeshBuilder::Box(size), material);
  o.AddComponent<BoxCollider>().size = size;
  return o;
}

GameObject& Marker(World& world, GameObject& parent, const std::string& name, Vector3 at, float yaw = 0) {
  GameObject& o = world.CreateObject(name, &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(Quaternion::Euler({0, yaw, 0}));
  return o;
}

GameObject& Trigger(World& world, GameObject& parent, const std::string& name, Vector3 centre, Vector3 size) {
  GameObject& o = Marker(world, parent, name, centre);
  o.SetLayer(TriggerLayer);
  BoxCollider& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  return o;
}

struct Opening {
  float from, to;       // along the wall
  float bottom, top;    // heights
};

// A wall along x (at z = `at`) or along z (at x = `at`), from `from` to `to`,
// with openings cut out of it.
void Wall(World& world, GameObject& parent, const std::string& name, bool alongX, float at, float from, float to,
          std::vector<Opening> openings, const std::shared_ptr<Material>& material) {
  auto piece = [&](float a, float b, float bottom, float top) {
    if (b - a < 0.01f || top - bottom < 0.01f) return;
    const float middle = (a + b) / 2, height = (bottom + top) / 2;
    Vector3 centre = alongX ? Vector3{middle, height, at} : Vector3{at, height, middle};
    Vector3 size = alongX ? Vector3{b - a, top - bottom, WallThickness} : Vector3{WallThickness, top - bottom, b - a};
    Block(world, parent, name, centre, size, material);
  };
  float cursor = from;
  for (const Opening& o : openings) {
    piece(cursor, o.from, 0, RoomHeight);
    piece(o.from, o.to, 0, o.bottom);
    piece(o.from, o.to, o.top, RoomHeight);
    cursor = o.to;
  }
  piece(cursor, to, 0, RoomHeight);
}

// Floor and ceiling over x0..x1, z0..z1, with a lamp in the middle.
void FloorAndCeiling(World& world, GameObject& statics, const Palette& p, float x0, float x1, float z0, float z1) {
  const Vector3 size{x1 - x0, 0.2f, z1 - z0};
  const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  Block(world, statics, "Floor", {cx, -0.1f, cz}, size, p.floor);
  Block(world, statics, "Ceiling", {cx, RoomHeight + 0.1f, cz}, size, p.ceiling);
}

void Lamp(World& world, GameObject& parent, const Palette& p, Vector3 at) {
  GameObject& bulb = Marker(world, parent, "Lamp", at);
  AddMesh(bulb, MeshBuilder::Sphere(0.12f), p.lamp);
  Light& light = bulb.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = Color{1, 0.82f, 0.6f};
  light.intensity = 1.5f;
  light.range = 11;
}

// A door hinged at `hinge`, its 1 m leaf running along `leafDirection`
// (closed pose = identity local rotation), and the blocker in its opening.
void Door(World& world, GameObject& parent, const Palette& p, const std::string& doorName,
          const std::string& blockerName, Vector3 hinge, Vector3 leafDirection) {
  GameObject& door = Marker(world, parent, doorName, hinge);
  GameObject& leaf = world.CreateObject("Leaf", &door);
  leaf.transform().SetLocalPosition(leafDirection * 0.5f + Vector3{0, 1.1f, 0});
  const bool alongX = std::fabs(leafDirection.x) > 0.5f;
  AddMesh(leaf, MeshBuilder::Box(alongX ? Vector3{1, 2.2f, 0.05f} : Vector3{0.05f, 2.2f, 1}), p.wood);

  GameObject& blocker = Marker(world, parent, blockerName, hinge + leafDirection * 0.5f + Vector3{0, 1.1f, 0});
  const Vector3 size = alongX ? Vector3{1, 2.2f, 0.06f} : Vector3{0.06f, 2.2f, 1};
  AddMesh(blocker, MeshBuilder::Box(size), p.blocker);
  blocker.AddComponent<BoxCollider>().size = size;
  blocker.AddComponent<SolidWhileShown>();
}

// A window as a plank place: the place object, its "Door" blocker on the
// barricade layer and the zombies' trigger outside.
void PlankPlace(World& world, GameObject& parent, int level, int k, Vector3 centre) {
  const std::string id = std::to_string(level) + "_" + std::to_string(k);
  GameObject& place = Trigger(world, parent, "PlankPlace_" + id, centre + Vector3{0, 0, 0.8f}, {1.6f, 2.0f, 1.2f});
  GameObject& blocker = world.CreateObject("Door", &place);
  blocker.transform().SetLocalPosition({0, 0, -0.8f});
  blocker.SetTag("Door");
  blocker.SetLayer(BarricadeLayer);
  blocker.AddComponent<BoxCollider>().size = {1.2f, 1.2f, 0.1f};
  Trigger(world, parent, "PlankZombie_" + id, centre + Vector3{0, -0.6f, -1.2f}, {1.6f, 1.8f, 1.4f});
}

GameObject& Spawner(World& world, GameObject& parent, int level, int k, Vector3 at) {
  GameObject& spawner = Trigger(world, parent, "Spawner_" + std::to_string(level) + "_" + std::to_string(k), at,
                                {1, 1, 1});
  spawner.SetTag("EnemySpawner");
  spawner.transform().SetLocalScale({4, 1, 2});
  return spawner;
}

// The hall: level 0, the quiet room with the upgrade counter, the tutorial's
// weapon shop, a secret bookcase and the door to the kitchen.
GameObject& BuildHall(World& world, const Palette& p) {
  GameObject& root = world.CreateObject("Level_0");
  root.AddComponent<NavMeshSource>();
  GameObject& statics = world.CreateObject("Structure", &root);
  FloorAndCeiling(world, statics, p, -6.2f, 6.2f, -6.2f, 6.2f);
  Wall(world, statics, "Wall", false, -6.1f, -6.2f, 6.2f, {{-0.5f, 0.5f, 0, 2.2f}}, p.wall);
  Wall(world, statics, "Wall", false, 6.1f, -6.2f, 6.2f, {}, p.wall);
  Wall(world, statics, "Wall", true, 6.1f, -6.2f, 6.2f, {}, p.wall);
  Wall(world, statics, "Wall", true, -6.1f, -6.2f, 6.2f, {}, p.wall);
  Block(world, statics, "UpgradeCounter", {4.2f, 0.5f, 4.6f}, {2.4f, 1, 0.7f}, p.wood);
  Block(world, statics, "ShopCounter", {-4.2f, 0.5f, 4.6f}, {2.4f, 1, 0.7f}, p.wood);
  Block(world, statics, "Bookcase", {5.7f, 1.1f, -3.5f}, {0.6f, 2.2f, 1.6f}, p.wood);
  Lamp(world, root, p, {0, RoomHeight - 0.15f, 0});
  CombineStaticMeshes(statics);

  Marker(world, root, "Player_Spawn_Level_0", {-3.5f, 0, 0}, 270);
  Door(world, root, p, "Door_Level_1", "Door_Level_Block_1", {-6.1f, 0, -0.5f}, {0, 0, 1});
  Trigger(world, root, "LevelShop_1", {-5.3f, 1, 0}, {1.2f, 2, 1.2f});
  GameObject& passage = Trigger(world, root, "Passage_0_1", {-6.35f, 1, 0}, {0.3f, 2, 0.9f});
  passage.AddComponent<StandInPassage>().targetLevel = 1;
  Trigger(world, root, "WeaponShop_0", {-4.2f, 1, 3.6f}, {2.4f, 2, 1.2f});
  Trigger(world, root, "SkinsShop", {4.2f, 1, 3.6f}, {2.4f, 2, 1.2f});
  Trigger(world, root, "Secret_1", {5.0f, 1, -3.5f}, {1, 2, 1.6f});
  Trigger(world, root, "LootZone_1", {4.5f, 1, -5.0f}, {1.5f, 2, 1.5f});
  Marker(world, root, "Door_Level_Tutorial", {-5.6f, 1.2f, 0});
  Marker(world, root, "Skin_Shop_Tutorial", {4.2f, 1.3f, 4.6f});
  return root;
}

// The kitchen: level 1, the tutorial's fighting room, with two windows onto
// the yard, a gun-shop alcove, a plank bench, and the passage to the hall.
GameObject& BuildKitchen(World& world, const Palette& p) {
  GameObject& root = world.CreateObject("Level_1");
  root.AddComponent<NavMeshSource>();
  GameObject& statics = world.CreateObject("Structure", &root);
  FloorAndCeiling(world, statics, p, -18.2f, -6.2f, -6.2f, 6.2f);
  Wall(world, statics, "Wall", false, -6.5f, -6.2f, 6.2f, {{-0.5f, 0.5f, 0, 2.2f}}, p.wall);
  Wall(world, statics, "Wall", false, -18.1f, -6.2f, 6.2f, {}, p.wall);
  Wall(world, statics, "Wall", true, -6.1f, -18.2f, -6.4f,
       {{-15.6f, -14.4f, 0.9f, 2.1f}, {-9.6f, -8.4f, 0.9f, 2.1f}}, p.wall);
  Wall(world, statics, "Wall", true, 6.1f, -18.2f, -6.4f, {{-13.5f, -12.5f, 0, 2.2f}}, p.wall);
  // The gun-shop alcove behind the north wall.
  FloorAndCeiling(world, statics, p, -14.6f, -11.4f, 6.2f, 8.6f);
  Wall(world, statics, "Wall", false, -14.5f, 6.2f, 8.6f, {}, p.wall);
  Wall(world, statics, "Wall", false, -11.5f, 6.2f, 8.6f, {}, p.wall);
  Wall(world, statics, "Wall", true, 8.5f, -14.6f, -11.4f, {}, p.wall);
  // The yard outside the windows, where the zombies come from.
  Block(world, statics, "Yard", {-12, -0.1f, -12}, {14, 0.2f, 11.6f}, p.floor);
  Block(world, statics, "PlankBench", {-16.8f, 0.45f, 4.5f}, {1.6f, 0.9f, 0.8f}, p.wood);
  Lamp(world, root, p, {-12, RoomHeight - 0.15f, 0});
  Lamp(world, root, p, {-13, RoomHeight - 0.15f, 7.4f});
  CombineStaticMeshes(statics);

  Marker(world, root, "Player_Spawn_Level_1", {-9, 0, -1.5f}, 180);
  Door(world, root, p, "Door_GunShop_1", "Door_GunShop_Block_1", {-13.5f, 0, 6.1f}, {1, 0, 0});
  Trigger(world, root, "WeaponShop_1", {-13, 1, 7.6f}, {2.6f, 2, 1.4f});
  Trigger(world, root, "PlankShop_1", {-16.8f, 1, 3.6f}, {1.6f, 2, 1.0f});
  GameObject& passage = Trigger(world, root, "Passage_1_0", {-6.3f, 1, 0}, {0.2f, 2, 0.9f});
  passage.AddComponent<StandInPassage>().targetLevel = 0;
  PlankPlace(world, root, 1, 1, {-15, 1.5f, -6.1f});
  PlankPlace(world, root, 1, 2, {-9, 1.5f, -6.1f});
  // The two tutorial spawners stand closest to the tutorial window.
  Spawner(world, root, 1, 1, {-10, 0.5f, -10});
  Spawner(world, root, 1, 2, {-8, 0.5f, -14});
  Spawner(world, root, 1, 3, {-15, 0.5f, -12});
  GameObject& barrel = Marker(world, root, "Barrel_1_1", {-17, 0.5f, -4.8f});
  AddMesh(barrel, MeshBuilder::Cylinder(0.3f, 1.0f, 12), Material::Make("Barrel", Color{0.7f, 0.12f, 0.08f},
                                                                        TexturePattern::Metal));
  CapsuleCollider& barrelShape = barrel.AddComponent<CapsuleCollider>();
  barrelShape.radius = 0.3f;
  barrelShape.height = 1.0f;
  GameObject& tank = Marker(world, root, "GasTank_1_1", {-7.2f, 0.35f, 4.8f});
  AddMesh(tank, MeshBuilder::Cylinder(0.18f, 0.7f, 10), Material::Make("GasTank", Color{0.2f, 0.35f, 0.6f},
                                                                        TexturePattern::Metal));
  tank.AddComponent<CapsuleCollider>().radius = 0.18f;
  Marker(world, root, "Door_Block_Tutorial", {-9, 1.5f, -6.1f});
  Marker(world, root, "Door_GunShop_Tutorial", {-6.6f, 1.2f, 0});
  return root;
}

// A text line of the interface, anchored and placed in canvas units.
Text& Line(World& world, GameObject& canvas, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
           float fontSize, TextAnchor alignment, Color color) {
  GameObject& o = world.CreateObject(name, &canvas);
  UiRect& rect = o.AddComponent<UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  Text& text = o.AddComponent<Text>();
  text.fontSize = fontSize;
  text.alignment = alignment;
  text.color = color;
  return text;
}

GameObject& Spot(World& world, GameObject& canvas, const char* name, Vector2 position) {
  GameObject& o = world.CreateObject(name, &canvas);
  UiRect& rect = o.AddComponent<UiRect>();
  rect.anchoredPosition = position;
  rect.sizeDelta = {10, 10};
  return o;
}

}  // namespace

House BuildStandInRooms(World& world) {
  Palette p;
  p.floor = Material::Make("HallFloor", Color{0.55f, 0.42f, 0.3f}, TexturePattern::WoodPlanks);
  p.wall = Material::Make("KitchenTiles", Color{0.86f, 0.82f, 0.7f}, TexturePattern::Tiles);
  p.ceiling = Material::Make("Ceiling", Color{0.6f, 0.6f, 0.57f}, TexturePattern::Concrete);
  p.wood = Material::Make("DoorWood", Color{0.42f, 0.28f, 0.18f}, TexturePattern::WoodPlanks);
  p.blocker = Material::Make("Blocker", Color{0.15f, 0.35f, 0.38f});
  p.lamp = Material::Make("Lamp", Color{1, 0.9f, 0.7f});
  p.lamp->emissive = Color{1, 0.85f, 0.6f};
  p.lamp->lit = false;

  House house;
  for (int index : {0, 1}) {
    HouseLevel& level = house.levels.emplace_back();
    level.index = index;
    level.root = index == 0 ? &BuildHall(world, p) : &BuildKitchen(world, p);
    level.name = index == 0 ? "hall" : "kitchen";
  }

  GameObject& moon = world.CreateObject("Moon");
  moon.transform().SetRotation(Quaternion::Euler({50, 30, 0}));
  Light& moonLight = moon.AddComponent<Light>();
  moonLight.type = LightType::Directional;
  moonLight.color = Color{0.45f, 0.5f, 0.7f};
  moonLight.intensity = 0.4f;
  return house;
}

void BuildGameScene(World& world) {
  House house = BuildStandInRooms(world);

  // The first money must be stored before the manager reads it.
  world.CreateObject("FirstRunMoney").AddComponent<game::Test>();

  PlayerRig rig = BuildPlayer(world, {-9, 0, -1.5f}, 180);

  GameObject& canvas = BuildCanvas(world);
  BuildTouchControls(world, canvas, *rig.input);
  // Combat: the player's health with its overlays, and the zombie pools of every spawner.
  BuildPlayerHealth(world, *rig.player, canvas);
  PopulateSpawners(world, {"Spawner_1_1", "Spawner_1_2"}, 4);
  // Weapons and items: the held items, the registry, the inventory and the shortcut bar.
  BuildPlayerItems(world, rig, canvas);
  const Color white = Color::White();
  const Color amber{1, 0.78f, 0.35f, 1};
  Text& money = Line(world, canvas, "MoneyText", {1, 1}, {-40, -30}, {420, 70}, 52, TextAnchor::UpperRight, amber);
  money.text = "0";
  Text& timer = Line(world, canvas, "TimerText", {0.5f, 1}, {0, -30}, {900, 70}, 52, TextAnchor::UpperCenter, white);
  Text& score = Line(world, canvas, "ScoreText", {0.5f, 1}, {0, -100}, {900, 60}, 42, TextAnchor::UpperCenter, white);
  Line(world, canvas, "TutorialMessage", {0.5f, 1}, {0, -180}, {1500, 80}, 40, TextAnchor::UpperCenter, amber);
  Text& message = Line(world, canvas, "MessageText", {0.5f, 0.5f}, {0, 160}, {1500, 130}, 64,
                       TextAnchor::MiddleCenter, white);
  message.gameObject().AddComponent<CanvasGroup>().SetAlpha(0);
  Spot(world, canvas, "MessagePosition", {0, 60});
  Spot(world, canvas, "AddPosition", {160, 60});
  Spot(world, canvas, "AddLootPosition", {-160, 60});
  GameObject& arrow = world.CreateObject("ArrowShop", &canvas);
  UiRect& arrowRect = arrow.AddComponent<UiRect>();
  arrowRect.anchorMin = arrowRect.anchorMax = {1, 0.5f};
  arrowRect.anchoredPosition = {-320, 0};
  arrowRect.sizeDelta = {90, 90};
  arrow.AddComponent<Image>().color = amber;
  arrow.AddComponent<CanvasGroup>().SetAlpha(0);

  // The floating tutorial message: it flies to the tutorial line and stays there.
  GameObject& flyText = world.CreateTemplate("TutorialFlyText");
  UiRect& flyRect = flyText.AddComponent<UiRect>();
  flyRect.sizeDelta = {1400, 90};
  Text& flyLine = flyText.AddComponent<Text>();
  flyLine.fontSize = 44;
  flyLine.color = amber;
  flyText.AddComponent<CanvasGroup>();
  flyText.AddComponent<game::FlyText>().objectName = game::FlyText::TutorialMessageName;

  GameObject& managerObject = world.CreateObject("GameplayManager");
  AudioSource& sound = managerObject.AddComponent<AudioSource>();
  sound.clip = LoadClip("ui_click");
  game::GameplayManager& manager = managerObject.AddComponent<game::GameplayManager>();
  for (const HouseLevel& level : house.levels) {
    game::Levels entry;
    entry.level = level.root;
    entry.isOpen = level.index <= 1;  // the hall and the kitchen are open from the start
    entry.levelCost = 0;
    manager.levels.push_back(entry);
  }
  manager.moneyText = money;
  manager.timerForPlayer = timer;
  manager.scoreForPlayer = score;
  manager.messageForPlayer = message;
  manager.flyText = flyText;
}

void RegisterGameScene(World& world) { world.RegisterScene("GameScene", BuildGameScene); }

}  // namespace content
