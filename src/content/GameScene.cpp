#include "content/GameScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/GameInterface.h"
#include "content/House.h"
#include "content/LootContent.h"
#include "content/PlayerRig.h"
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
  GameInterface hud = BuildGameInterface(world, canvas, *rig.input);
  // Combat: the player's health, and the zombie pools of every spawner.
  BuildPlayerHealth(world, *rig.player, canvas);
  PopulateSpawners(world, {"Spawner_1_1", "Spawner_1_2"}, 4);
  const Color amber{1, 0.78f, 0.35f, 1};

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
  ConnectGameInterface(hud, manager);
  manager.flyText = flyText;

  // Weapon upgrades, secret rooms and their loot.
  BuildLootAndUpgrades(world, hud, manager);
}

void RegisterGameScene(World& world) { world.RegisterScene("GameScene", BuildGameScene); }

}  // namespace content
