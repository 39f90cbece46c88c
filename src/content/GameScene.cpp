#include "content/GameScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/House.h"
#include "content/PlayerRig.h"
#include "content/Arsenal.h"
#include "content/Explosives.h"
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
#include "services/FirstRunMoneyGrant.h"
#include "weapons/FlyText.h"

namespace content {

using namespace platform;

namespace {

constexpr float RoomHeight = 3;
constexpr float WallThickness = 0.2f;
constexpr int TriggerLayer = 2;    // ignored by default casts
constexpr int BarricadeLayer = 16; // blockers of plank places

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

void BuildGameScene(World& world) {
  House house = BuildHouse(world);
  // Passages lead between the hall and each fighting level.
  for (const HouseLevel& level : house.levels) {
    if (level.index == 0) continue;
    if (GameObject* in = world.FindIncludingInactive("Passage_0_" + std::to_string(level.index)))
      in->AddComponent<StandInPassage>().targetLevel = level.index;
    if (GameObject* out = world.FindIncludingInactive("Passage_" + std::to_string(level.index) + "_0"))
      out->AddComponent<StandInPassage>().targetLevel = 0;
  }

  // The first money must be stored before the manager reads it.
  world.CreateObject("FirstRunMoney").AddComponent<game::FirstRunMoneyGrant>();

  PlayerRig rig = BuildPlayer(world, {-9, 0, -1.5f}, 180);

  GameObject& canvas = BuildCanvas(world);
  BuildTouchControls(world, canvas, *rig.input);
  // Combat: the player's health with its overlays, and the zombie pools of every spawner.
  BuildPlayerHealth(world, *rig.player, canvas);
  PopulateSpawners(world, {"Spawner_1_1", "Spawner_1_2"}, 4);
  // Explosives: blasts, wrecks and pools; the house's barrels and gas tanks armed.
  const ExplosiveTemplates explosives = BuildExplosives(world);
  for (const HouseLevel& level : house.levels)
    if (level.root) ArmExplosives(world, *level.root);
  BuildFlashbangEffect(world, rig, canvas);
  // Weapons and items: the held items, the registry, the inventory and the shortcut bar.
  BuildPlayerItems(world, rig, canvas);
  BuildArsenal(world, rig, explosives);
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
    entry.isOpen = level.openAtStart;
    entry.levelCost = level.cost;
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
