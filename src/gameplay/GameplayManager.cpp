// Creation, start and per-frame step of the gameplay manager; level switches,
// doors, money, kills and score.
#include "gameplay/GameplayManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "balance/BalanceSettings.h"
#include "gameplay/GUIManager.h"
#include "gameplay/PrefKeys.h"
#include "gameplay/StartUp.h"
#include "localization/MultiLanguages.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/Indicators.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"

namespace game {

using platform::GameObject;
using platform::Quaternion;
namespace Prefs = platform::Prefs;

namespace {

// Named objects of the scene. Level roots other than the current one are
// inactive, so an object inside one is still found (the door of a level the
// player is not in, for example).
GameObject* FindNamed(const std::string& name) {
  // An active object wins over an inactive one of the same name; the wider search runs only when
  // the first finds nothing, and null means neither did.
  platform::World& world = platform::World::Current();
  if (GameObject* found = world.Find(name)) return found;
  return world.FindIncludingInactive(name);
}

platform::Renderer* RendererOf(GameObject* object) {
  return object ? object->GetComponent<platform::Renderer>() : nullptr;
}

void ShowLine(platform::Text* line, const std::string& text) {
  if (!line) return;
  line->color = platform::Color::White();
  line->SetEnabled(true);
  line->text = text;
}

void Hide(platform::Text* line) {
  if (line) line->SetEnabled(false);
}

}  // namespace

void Levels::Reflect(platform::Reflector<Levels>& r) {
  r.Field("level", &Levels::level)
      .Field("isOpen", &Levels::isOpen)
      .Field("levelCost", &Levels::levelCost)
      .Field("levelMoneyMultiplier", &Levels::levelMoneyMultiplier)
      .Field("levelDamageMultiplier", &Levels::levelDamageMultiplier)
      .Field("levelHealthMultiplier", &Levels::levelHealthMultiplier);
}

// The pose is absolute in the door's local space, 70 degrees about the up axis from the closed
// identity, so opening an open door does not turn it further.
Quaternion GameplayManager::DoorOpenPose() {
  return Quaternion::Identity() * Quaternion::AngleAxis(-70.0f, platform::Vector3::Up());
}

float GameplayManager::doorAngle() const {
  if (!door) return 0;
  return Quaternion::Angle(Quaternion::Identity(), door->transform().localRotation());
}

bool GameplayManager::IsLevelIndex(int levelIndex, const char* operation) const {
  if (levelIndex >= 0 && static_cast<size_t>(levelIndex) < levels.size()) return true;
  // The key joins operation and index, so SwitchLevel and BuyLevel each warn once about level 7
  // and repeated calls do not fill the log.
  if (platform::Log::Once(std::string("GameplayManager.") + operation + std::to_string(levelIndex)))
    platform::Log::Warn("GameplayManager.", operation, ": no level ", levelIndex, " (", levels.size(), " levels)");
  return false;
}

// --- life cycle --------------------------------------------------------------------

void GameplayManager::OnCreate() {
  // One manager per scene: a second copy removes itself and leaves the live
  // one in place.
  if (!instantiate.IsNullOrMarked() && instantiate.Get() != this) {
    platform::Destroy(gameObject());
    return;
  }
  instantiate = this;

  platform::World& world = platform::World::Current();
  audioSource = GetComponent<platform::AudioSource>();
  if (!guiManager) {
    if (GUIManager* gui = world.FindObjectOfType<GUIManager>()) guiManager = platform::Ref<GUIManager>(gui);
  }
  if (GameObject* line = world.Find("TutorialMessage")) tutorialMessage = line->GetComponent<platform::Text>();
  spawners.clear();
  for (GameObject* spawner : world.FindObjectsWithTag("EnemySpawner")) spawners.emplace_back(spawner);
  player = world.FindWithTag("Player");

  Hide(messageForPlayer.Get());
  Hide(timerForPlayer.Get());
  Hide(scoreForPlayer.Get());

  // A death left the reset due: it runs before any value is read.
  if (Prefs::GetInt(PrefKeys::PlayerDead, 0) == 1) ClearProgress();

  for (size_t i = 0; i < levels.size(); ++i) {
    const int index = static_cast<int>(i);
    Levels& entry = levels[i];
    entry.levelMoneyMultiplier = BalanceSettings::GetLevelSettings(index, 0);
    entry.levelDamageMultiplier = BalanceSettings::GetLevelSettings(index, 1);
    entry.levelHealthMultiplier = BalanceSettings::GetLevelSettings(index, 2);
    // Price signs start at level 2. The sign may stand in an inactive level root, hence FindNamed,
    // and after the loop doorCost holds the sign of the last level looked up, or null.
    if (index >= 2) {
      GameObject* sign = FindNamed("Cost_Level_" + std::to_string(index));
      doorCost = sign ? sign->GetComponent<platform::TextMesh>() : nullptr;
      if (doorCost) doorCost->text = std::to_string(entry.levelCost);
    }
    // A stored door state wins over the scene's. When the key is missing, the scene's value is
    // written and is what the next start reads.
    const std::string key = PrefKeys::OpenLevel(index);
    if (Prefs::Exists(key))
      entry.isOpen = Prefs::GetInt(key) == 1;
    else
      Prefs::SetInt(key, entry.isOpen ? 1 : 0);
  }

  currentWave = Prefs::GetInt(PrefKeys::CurrentWave, 0);
  currentLevel = Prefs::GetInt(PrefKeys::CurrentLevel, 0);
  playerMoney = Prefs::GetInt(PrefKeys::PlayerMoney, 0);
  killCount = Prefs::GetInt(PrefKeys::KillCount, 0);
  playerScore = Prefs::GetInt(PrefKeys::PlayerScore, 0);

  // Runs once the stored wave and level are loaded and before currentLevel is replaced below;
  // moving it would change the level it can see.
  SetWaveSettings();

  // A game that has not reached wave 1 yet starts in level 1, every other
  // game in level 0, whatever level was stored last.
  currentLevel = currentWave < 1 ? 1 : 0;
}

void GameplayManager::OnStart() {
  // The flags set in this branch have to stand before SwitchLevel is called below, which takes a
  // different path for the tutorial.
  if (Prefs::GetInt(PrefKeys::NeedTutorial, 0) == 1) {
    StartSequence(StopTutorialWave(0));
    isTutorial = true;
    isGame = false;
    tutorialStageSwitch = true;
    tutorialStage = 1;
  } else {
    StartGame();
    // The spawners start switched on: off until a wave starts, or the first
    // level entered would get its zombies before its countdown (nothing is stored).
    StopWave(true);
  }

  platform::World& world = platform::World::Current();
  // Find is used here and not FindNamed, so these lookups stay ahead of SwitchLevel, which
  // deactivates every level root but one.
  tutorialDoor = world.Find("Door_Block_Tutorial");
  tutorialDoorShop = world.Find("Door_GunShop_Tutorial");
  tutorialDoorLevelOne = world.Find("Door_Level_Tutorial");
  tutorialSkinShop = world.Find("Skin_Shop_Tutorial");
  if (GameObject* arrow = world.Find("ArrowShop")) tutorialArrowShop = arrow->GetComponent<platform::CanvasGroup>();

  // Wave 0 gives Player_Spawn_Level_1. The level's root may still be inactive at this point, and
  // FindNamed finds the spawn point all the same.
  currentPosition = FindNamed("Player_Spawn_Level_" + std::to_string(currentLevel));
  // Outside the tutorial this goes on from the StartGame above: entering level 0 calls StopGame,
  // and entering level 1 calls StartGame a second time and sets needTimeToStart.
  SwitchLevel(currentLevel);
  if (player && currentPosition) {
    const platform::Transform& spawn = currentPosition->transform();
    player->transform().SetPositionAndRotation(spawn.position(), spawn.rotation());
  } else if (platform::Log::Once("GameplayManager.spawn")) {
    platform::Log::Warn("GameplayManager: no player or no spawn point for level ", currentLevel);
  }
}

void GameplayManager::OnUpdate() {
  // The flags choose what a frame runs: the tutorial while isTutorial is set and isGame is not,
  // the wave cycle in the opposite case, and the skin tutorial only in level 0. Each test reads
  // the flags afresh, so a step that changes them affects the later tests in the same frame.
  if (isTutorial && !isGame) TutorialStep();
  if (currentLevel == 0 && startSkinTutorial && !isTutorial && skinTutorialStageSwitch) SkinTutorialStep();
  if (isGame && !isTutorial) WaveStep();

  if (moneyText && tempMoney != static_cast<float>(playerMoney)) {
    moneyText->text = std::to_string(playerMoney);
    tempMoney = static_cast<float>(playerMoney);
  }

  const float deltaTime = platform::Time::deltaTime();
  StepDoor(deltaTime);
  StepMessageFade(deltaTime);
}

// The swing is an exponential approach (a spherical step of 2 x frame time
// towards the target each frame), cut off after 2 seconds wherever it got to.
void GameplayManager::StepDoor(float deltaTime) {
  if (needOpenDoor) {
    openTime += deltaTime;
    if (door) {
      platform::Transform& t = door->transform();
      // At 60 frames a second each step covers 1/30 of the angle left. After 120 steps about 1.7
      // percent remains, so a door opening from 0 stops near 68.8 degrees of 70.
      t.SetLocalRotation(Quaternion::Slerp(t.localRotation(), doorOpenRotation, 2 * deltaTime));
    }
    if (openTime >= 2) needOpenDoor = false;
  }
  if (needCloseDoor) {
    openTime += deltaTime;
    if (door) {
      platform::Transform& t = door->transform();
      t.SetLocalRotation(Quaternion::Slerp(t.localRotation(), doorCloseRotation, 2 * deltaTime));
    }
    if (openTime >= 2) {
      // The blocker comes back only when the closing time is over, and the timer runs even without
      // a door object, so the blocker does not depend on one.
      if (doorBlock) doorBlock->SetEnabled(true);
      needCloseDoor = false;
    }
  }
}

// Lowers the alpha of the message's canvas group by the share of messageTime that has passed: with
// 3 seconds and frames of 0.02, 1/150 a frame. Raising it for a new message and clearing
// showMessage are not done here.
void GameplayManager::StepMessageFade(float deltaTime) {
  if (!showMessage || !messageForPlayer) return;
  auto* group = messageForPlayer->GetComponent<platform::CanvasGroup>();
  if (!group) return;
  // A message time of 0 fades at once instead of dividing by zero.
  const float step = messageTime > 0 ? deltaTime / messageTime : 1.0f;
  group->SetAlpha(group->alpha() - step);
}

// --- levels --------------------------------------------------------------------------

void GameplayManager::SwitchLevel(int levelIndex) {
  if (!IsLevelIndex(levelIndex, "SwitchLevel")) return;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].level) levels[i].level->SetActive(static_cast<int>(i) == levelIndex);
  currentLevel = levelIndex;

  if (isTutorial) {
    TutorialLevelSwitched();
  } else if (levelIndex != 0) {
    Hide(timerForPlayer.Get());
    Hide(scoreForPlayer.Get());
    StartGame();
    needTimeToStart = true;
    if (startSkinTutorial) StartSequence(FinishSkinTutorial());
  } else {
    // The timer and score lines, hidden when a fight is entered, carry score and kill count in
    // level 0; OpenDoor(0) sets the bought doors again at each return.
    StopGame();
    OpenDoor(0);
    ShowLine(timerForPlayer.Get(), MultiLanguages::SCORE() + ": " + std::to_string(playerScore));
    ShowLine(scoreForPlayer.Get(), MultiLanguages::ZOMBIE_COUNT() + ": " + std::to_string(killCount));
    // A missing NeedSkinTutorial key reads as 1, so a fresh game counts as needing this tutorial,
    // while OnStart reads a missing NeedTutorial as 0.
    if (isSkinTutorial && Prefs::GetInt(PrefKeys::NeedSkinTutorial, 1) == 1) BeginSkinTutorial();
  }
  // OnCreate reads this value back and SetWaveSettings runs with it, but it does not choose where
  // the next game starts.
  Prefs::SetInt(PrefKeys::CurrentLevel, currentLevel);
}

// --- doors ---------------------------------------------------------------------------

void GameplayManager::OpenDoor(int level) {
  // Handles the bought doors without a swing: door, doorBlock and the timer stay as they are, so a
  // gun-shop swing under way goes on. The loop starts at 1, so level 0 is not looked at.
  if (level <= 0) {
    // Every bought door stands open at once, with its blocker and price sign hidden.
    for (size_t i = 1; i < levels.size(); ++i) {
      if (!levels[i].isOpen) continue;
      const std::string n = std::to_string(i);
      if (platform::Renderer* block = RendererOf(FindNamed("Door_Level_Block_" + n))) block->SetEnabled(false);
      if (GameObject* levelDoor = FindNamed("Door_Level_" + n)) levelDoor->transform().SetLocalRotation(DoorOpenPose());
      if (i >= 2) {
        doorCostRender = RendererOf(FindNamed("Cost_Level_" + n));
        if (doorCostRender) doorCostRender->SetEnabled(false);
      }
    }
    return;
  }
  // The argument only selects this case: it is always the current level's gun-shop door.
  const std::string n = std::to_string(currentLevel);
  door = FindNamed("Door_GunShop_" + n);
  doorBlock = RendererOf(FindNamed("Door_GunShop_Block_" + n));
  // Hidden as the opening starts, whereas closing shows it only at the end, so it does not stand
  // in a moving door.
  if (doorBlock) doorBlock->SetEnabled(false);
  doorOpenRotation = DoorOpenPose();
  doorCloseRotation = Quaternion::Identity();
  // Starting a swing ends the other one: both share one timer, and a closing
  // swing left running would show the blocker in the open door.
  needCloseDoor = false;
  needOpenDoor = true;
  openTime = 0;
}

void GameplayManager::CloseDoor() {
  // In level 0 the door found last is kept, so a gun-shop door can still be closed after the
  // player has left its level.
  if (currentLevel > 0) {
    const std::string n = std::to_string(currentLevel);
    door = FindNamed("Door_GunShop_" + n);
    doorBlock = RendererOf(FindNamed("Door_GunShop_Block_" + n));
  }
  needOpenDoor = false;
  needCloseDoor = true;
  openTime = 0;
}

// --- money, kills, score -------------------------------------------------------------

void GameplayManager::AddMoneyTemp(int money) { playerMoney = platform::SaturatingAdd(playerMoney, money); }

// Stores the whole balance at once. Money from AddMoneyTemp lives in memory until such a write:
// with 100 stored, 50 added temporarily and 10 added here, 160 is stored.
void GameplayManager::AddMoney(int money) {
  playerMoney = platform::SaturatingAdd(playerMoney, money);
  Prefs::SetInt(PrefKeys::PlayerMoney, playerMoney);
}

void GameplayManager::RemoveMoney(int money) {
  // The negation is done in 64 bits because the lowest int has no positive counterpart in 32. No
  // balance check is made here; BuyLevel compares the price before it calls this.
  playerMoney = platform::SaturatingAdd(playerMoney, -int64_t{money});
  Prefs::SetInt(PrefKeys::PlayerMoney, playerMoney);
}

// Changes the count in memory only, as AddScore does for the score; neither writes the store.
void GameplayManager::AddKill() { killCount = platform::SaturatingAdd(killCount, 1); }

void GameplayManager::AddScore(float score) {
  if (!std::isfinite(score)) return;
  // Fractions are dropped towards zero: 12.9 adds 12 and -12.9 takes 12. The clamp keeps the cast
  // within 64 bits, yet 4e9 is beyond an int's 2147483647, so a huge score still drives a score of
  // 0 or more to the limit.
  const double whole = std::clamp(std::trunc(static_cast<double>(score)), -4e9, 4e9);
  playerScore = platform::SaturatingAdd(playerScore, static_cast<int64_t>(whole));
}

bool GameplayManager::CheckLevelCost(int levelIndex) const {
  if (!IsLevelIndex(levelIndex, "CheckLevelCost")) return false;
  return playerMoney >= levels[static_cast<size_t>(levelIndex)].levelCost;
}

void GameplayManager::BuyLevel(int levelIndex) {
  if (!IsLevelIndex(levelIndex, "BuyLevel")) return;
  Levels& entry = levels[static_cast<size_t>(levelIndex)];
  // The price is checked again at the purchase, since the button was set up earlier and the money
  // may have changed, or the call may come from the console.
  if (playerMoney < entry.levelCost) return;
  // The level is marked open before OpenDoor(0), which passes over closed ones; after a purchase
  // at 1000 with 1320 in hand, 320 is stored and the door stands open at once.
  entry.isOpen = true;
  RemoveMoney(entry.levelCost);
  OpenDoor(0);
  Prefs::SetInt(PrefKeys::OpenLevel(levelIndex), 1);
}

// The game:: qualifier picks the free function; without it the method would call itself without
// end.
void GameplayManager::ClearProgress() { game::ClearProgress(); }

// --- console -------------------------------------------------------------------------

void GameplayManager::Reflect(platform::Reflector<GameplayManager>& r) {
  // A value changed through a field skips what the methods do: setting currentLevel switches no
  // level and setting playerMoney stores nothing, while the SwitchLevel and AddMoney ops do both
  // parts. doorAngle is computed at each read.
  r.Field("guiManager", &GameplayManager::guiManager)
      .Field("offScreenArrow", &GameplayManager::offScreenArrow)
      .Field("startPanel", &GameplayManager::startPanel)
      .Field("completePanel", &GameplayManager::completePanel)
      .Field("playerMoney", &GameplayManager::playerMoney)
      .Field("moneyText", &GameplayManager::moneyText)
      .Field("currentLevel", &GameplayManager::currentLevel)
      .Field("messageTime", &GameplayManager::messageTime)
      .Field("levels", &GameplayManager::levels)
      .Field("currentWave", &GameplayManager::currentWave)
      .Field("openDoorAfterShopTime", &GameplayManager::openDoorAfterShopTime)
      .Field("openDoorTime", &GameplayManager::openDoorTime)
      .Field("zombiesCount", &GameplayManager::zombiesCount)
      .Field("moneyMultiplier", &GameplayManager::moneyMultiplier)
      .Field("damageMultiplier", &GameplayManager::damageMultiplier)
      .Field("healthMultiplier", &GameplayManager::healthMultiplier)
      .Field("messageForPlayer", &GameplayManager::messageForPlayer)
      .Field("timerForPlayer", &GameplayManager::timerForPlayer)
      .Field("scoreForPlayer", &GameplayManager::scoreForPlayer)
      .Field("flyText", &GameplayManager::flyText)
      .Field("currentPosition", &GameplayManager::currentPosition)
      .Field("doorOpenRotation", &GameplayManager::doorOpenRotation)
      .Field("doorCloseRotation", &GameplayManager::doorCloseRotation)
      .Field("needOpenDoor", &GameplayManager::needOpenDoor)
      .Field("needCloseDoor", &GameplayManager::needCloseDoor)
      .Field("needStartWave", &GameplayManager::needStartWave)
      .Field("showMessage", &GameplayManager::showMessage)
      .Field("openTime", &GameplayManager::openTime)
      .Field("tempMoney", &GameplayManager::tempMoney)
      .Field("currentZombiesCount", &GameplayManager::currentZombiesCount)
      .Field("player", &GameplayManager::player)
      .Field("door", &GameplayManager::door)
      .Field("spawners", &GameplayManager::spawners)
      .Field("doorBlock", &GameplayManager::doorBlock)
      .Field("doorCost", &GameplayManager::doorCost)
      .Field("doorCostRender", &GameplayManager::doorCostRender)
      .Field("audioSource", &GameplayManager::audioSource)
      .Field("tutorialDoor", &GameplayManager::tutorialDoor)
      .Field("tutorialDoorShop", &GameplayManager::tutorialDoorShop)
      .Field("tutorialDoorLevelOne", &GameplayManager::tutorialDoorLevelOne)
      .Field("tutorialSkinShop", &GameplayManager::tutorialSkinShop)
      .Field("tutorialArrowShop", &GameplayManager::tutorialArrowShop)
      .Field("currCountdownValue", &GameplayManager::currCountdownValue)
      .Field("needPause", &GameplayManager::needPause)
      .Field("needTimeToStart", &GameplayManager::needTimeToStart)
      .Field("isTutorial", &GameplayManager::isTutorial)
      .Field("isGame", &GameplayManager::isGame)
      .Field("isWave", &GameplayManager::isWave)
      .Field("tutorialStage", &GameplayManager::tutorialStage)
      .Field("tutorialStageSwitch", &GameplayManager::tutorialStageSwitch)
      .Field("killCount", &GameplayManager::killCount)
      .Field("playerScore", &GameplayManager::playerScore)
      .Field("isSkinTutorial", &GameplayManager::isSkinTutorial)
      .Field("startSkinTutorial", &GameplayManager::startSkinTutorial)
      .Field("skinTutorialStage", &GameplayManager::skinTutorialStage)
      .Field("skinTutorialStageSwitch", &GameplayManager::skinTutorialStageSwitch)
      .Field("tutorialMessage", &GameplayManager::tutorialMessage)
      .Field("tutorialWeaponBought", &GameplayManager::tutorialWeaponBought)
      .Property("doorAngle", &GameplayManager::doorAngle)
      .Op("SwitchLevel", &GameplayManager::SwitchLevel)
      .Op("OpenDoor", &GameplayManager::OpenDoor)
      .Op("CloseDoor", &GameplayManager::CloseDoor)
      .Op("AddMoneyTemp", &GameplayManager::AddMoneyTemp)
      .Op("AddMoney", &GameplayManager::AddMoney)
      .Op("RemoveMoney", &GameplayManager::RemoveMoney)
      .Op("AddKill", &GameplayManager::AddKill)
      .Op("AddScore", &GameplayManager::AddScore)
      .Op("CheckLevelCost", &GameplayManager::CheckLevelCost)
      .Op("BuyLevel", &GameplayManager::BuyLevel)
      .Op("ClearProgress", &GameplayManager::ClearProgress)
      .Op("StartGame", &GameplayManager::StartGame)
      .Op("StopGame", &GameplayManager::StopGame)
      .Op("StartWave", &GameplayManager::StartWave)
      .Op("StopWave", &GameplayManager::StopWave)
      .Op("NextWave", &GameplayManager::NextWave)
      .Op("SetWaveSettings", &GameplayManager::SetWaveSettings)
      .Op("GetZombieCount", &GameplayManager::GetZombieCount)
      .Op("ShowZombieCount", &GameplayManager::ShowZombieCount)
      .Op("NextTutorialStage", &GameplayManager::NextTutorialStage)
      .Op("NextSkinTutorialStage", &GameplayManager::NextSkinTutorialStage)
      .Op("StartTutorialWave", &GameplayManager::StartTutorialWave)
      .Op("SkipTutorial", &GameplayManager::SkipTutorial);
}

}  // namespace game
