#include "content/GameScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Barricades.h"
#include "content/BloodDecals.h"
#include "content/WeaponShopPanel.h"
#include "content/SaveWarning.h"
#include "content/GameInterface.h"
#include "content/House.h"
#include "content/house/Ambience.h"
#include "content/LootContent.h"
#include "content/PanelTexts.h"
#include "content/PlayerRig.h"
#include "content/Arsenal.h"
#include "content/Explosives.h"
#include "content/Weapons.h"
#include "content/Zombies.h"
#include "gameplay/DeathCollider.h"
#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelShop.h"
#include "gameplay/LoadLevel.h"
#include "gameplay/LoadingScene.h"
#include "gameplay/StartPanel.h"
#include "items/GUIShortcut.h"
#include "localization/Translate.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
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


// Level entry: passages with their fade, level-door offers, the death
// volumes and the wave panels' buttons.
void BuildLevelPassages(World& world, const House& house, const GameInterface& hud) {
  const std::vector<std::shared_ptr<const AudioClip>> steps{LoadClip("door")};
  // Passages stay active whatever the level: the one walked through must
  // still fade back in after it switched its own level off.
  GameObject& passages = world.CreateObject("Passages");
  std::vector<GameObject*> found;
  world.VisitScene([&](GameObject& o) {
    const std::string& name = o.name();
    if (name.rfind("Passage_", 0) == 0) {
      const size_t last = name.rfind('_');
      game::LoadLevel& passage = o.AddComponent<game::LoadLevel>();
      passage.levelIndex = std::stoi(name.substr(last + 1));
      passage.sounds = steps;
      o.AddComponent<AudioSource>();
      found.push_back(&o);
    } else if (name.rfind("DeathVolume_", 0) == 0) {
      o.AddComponent<game::DeathCollider>();
    }
    return true;
  });
  for (GameObject* passage : found) passage->transform().SetParent(&passages.transform());
  for (const HouseLevel& level : house.levels) {
    if (GameObject* door = world.FindIncludingInactive("LevelShop_" + std::to_string(level.index)))
      door->AddComponent<game::LevelShop>().levelIndex = level.index;
  }
  for (GameObject* panel : {hud.startPanel, hud.completePanel})
    if (panel) panel->AddComponent<game::startPanel>();
  if (hud.startPanel && hud.startTitle)
    hud.startPanel->GetComponent<game::startPanel>()->waveTitle = Ref<Text>(hud.startTitle);
}

}  // namespace

void BuildGameScene(World& world) {
  // The run's text binder and scene loader come with the menu and are kept
  // across loads; these copies serve a game scene loaded first (scripts, tests)
  // and remove themselves otherwise.
  world.CreateObject("Translate").AddComponent<game::Translate>();
  world.CreateObject("LoadingScene").AddComponent<game::LoadingScene>();
  House house = BuildHouse(world);
  // The first money must be stored before the manager reads it.
  game::Test& firstRunMoney = world.CreateObject("FirstRunMoney").AddComponent<game::Test>();

  PlayerRig rig = BuildPlayer(world, {-9, 0, -1.5f}, 180);
  // The sky behind the yard's mist.
  if (auto* eye = rig.camera->GetComponent<Camera>()) eye->backgroundColor = NightMist;

  GameObject& canvas = BuildCanvas(world);
  // Combat: the player's health with its overlays (under the rest of the
  // interface), and the zombie pools of every spawner.
  BuildPlayerHealth(world, *rig.player, canvas);
  PopulateSpawners(world, {"Spawner_1_1", "Spawner_1_2"}, 4);
  // Explosives: blasts, wrecks and pools; the house's barrels and gas tanks armed.
  const ExplosiveTemplates explosives = BuildExplosives(world);
  for (const HouseLevel& level : house.levels)
    if (level.root) ArmExplosives(world, *level.root);
  // Weapons and items: the held items, the registry, the inventory and the shortcut bar.
  BuildPlayerItems(world, rig, canvas);
  // The grants' kit shortcut (a console and test hook): the first-aid kit's slot button.
  if (GameObject* kitButton = world.FindIncludingInactive("ShortcutButton" + std::to_string(MedicKitSlot)))
    firstRunMoney.gUIShortcut = Ref<game::GUIShortcut>(kitButton->GetComponent<game::GUIShortcut>());
  BuildArsenal(world, rig, explosives);
  GameInterface hud = BuildGameInterface(world, canvas, *rig.input);
  BuildTutorialPanel(world, canvas);
  if (auto* health = rig.player->GetComponent<game::DamageManager>()) {
    health->barBG = Ref<UiRect>(hud.healthBarBackground);
    health->barHP = Ref<UiRect>(hud.healthBar);
  }
  // The low-health arrow and the tutorial's banner give way to open panels too.
  if (hud.overlays)
    for (const char* name : {"ArrowMedic", "TutorialPanel"})
      if (GameObject* o = world.FindIncludingInactive(name)) o->transform().SetParent(&hud.overlays->transform(), false);
  // The flash's white-out lies over the whole interface.
  BuildFlashbangEffect(world, rig, canvas);
  // Over everything, below the health bar: the line that says progress cannot be saved.
  AddSaveWarning(world, canvas, 100);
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

  BuildLevelPassages(world, house, hud);
  BuildBarricades(world, house, hud);
  BuildWeaponShop(world, hud);

  // Weapon upgrades, secret rooms and their loot.
  BuildLootAndUpgrades(world, hud, manager);

  // Night sounds, the lamps' hum and the music.
  BuildAmbience(world);
  // Blood marks of hits and deaths on the house's walls and floors.
  BuildBloodDecals(world);
}

void RegisterGameScene(World& world) { world.RegisterScene("GameScene", BuildGameScene); }

}  // namespace content
