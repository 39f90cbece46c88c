#pragma once
// The one owner of the game scene's state: the levels (rooms) of the house
// and which of them are open, the player's money, kills and score, the current
// level and wave, and the mode of play (tutorial, wave cycle, stopped). It
// switches levels, opens and closes doors, and on its per-frame step drives
// the tutorials, the wave cycle, the money display, the door swing and the
// fading of the central message.
//
// Lives as long as the game scene; a reloaded scene makes a new one, which
// reads everything back from the preference store. It holds references to
// scene objects only (all of them Refs: the scene may lose them). Main thread
// only.
//
// The operations live in three files: GameplayManager.cpp (creation, start,
// per-frame step, levels, doors, money), GameplayManagerWaves.cpp (the wave
// cycle) and GameplayManagerTutorial.cpp (the tutorials and the central
// message).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class Text;
class TextMesh;
class Renderer;
class AudioSource;
class CanvasGroup;
/// The kit's off-screen arrow that points at a target beyond the screen edge.
class OffScreenIndicator;
}  // namespace platform

namespace game {

/// The in-game interface manager (panels, controls, modal windows).
class GUIManager;

/// One level (room) of the house; index in `GameplayManager::levels` = level number.
struct Levels {
  /// Root of the level's contents; only the current level's root is active.
  platform::Ref<platform::GameObject> level;
  /// The level's door is open. Overridden by the stored "OpenLevel" + index.
  bool isOpen = false;
  /// Price of the level's door.
  int levelCost = 0;
  /// Kill-money, zombie damage and zombie health factors of this level, from
  /// the balance level record.
  float levelMoneyMultiplier = 1;
  float levelDamageMultiplier = 1;
  float levelHealthMultiplier = 1;

  static void Reflect(platform::Reflector<Levels>& r);
};

class GameplayManager : public platform::Component {
  SKORRIN_COMPONENT(GameplayManager)
 public:
  /// The live instance, for components that reach it without a reference.
  /// Set only by a manager that stays (a duplicate destroys itself instead).
  static inline platform::Ref<GameplayManager> instantiate;

  platform::Ref<platform::GameObject> startPanel;     // shown when a wave starts
  platform::Ref<platform::GameObject> completePanel;  // shown when a wave is survived
  int playerMoney = 0;                                // stored under "PlayerMoney"
  platform::Ref<platform::Text> moneyText;            // optional: shows playerMoney
  int currentLevel = 0;
  /// Seconds a central message stays, and the base of its fade.
  float messageTime = 5;
  std::vector<Levels> levels;
  int currentWave = 0;  // being played or next; stored under "CurrentWave"
  /// Countdown seconds after entering a fighting level, and between two waves.
  /// Whole numbers: a countdown starts a wave only when it reaches exactly 0.
  float openDoorAfterShopTime = 10;
  float openDoorTime = 20;
  /// Zombies still to be killed in the running wave, per kind 1..3 (index = kind - 1).
  std::vector<int> zombiesCount{0, 0, 0};
  /// Kill-money, zombie damage and zombie health factors of the current wave.
  float moneyMultiplier = 1;
  float damageMultiplier = 1;
  float healthMultiplier = 1;
  /// Central message (its object carries a canvas group for the fade).
  platform::Ref<platform::Text> messageForPlayer;
  /// Countdown, zombie count or score line.
  platform::Ref<platform::Text> timerForPlayer;
  /// Wave number or kill-count line.
  platform::Ref<platform::Text> scoreForPlayer;
  /// Template of the floating text used for tutorial messages.
  platform::Ref<platform::GameObject> flyText;
  /// Spawn point of the start level.
  platform::Ref<platform::GameObject> currentPosition;
  /// Target local rotations of the gun-shop door being opened / closed.
  platform::Quaternion doorOpenRotation = platform::Quaternion::Identity();
  platform::Quaternion doorCloseRotation = platform::Quaternion::Identity();
  bool needOpenDoor = false;
  bool needCloseDoor = false;
  /// Set by the countdown: the next wave starts on the next frame.
  bool needStartWave = false;
  /// The central message is fading out.
  bool showMessage = false;
  /// Seconds since the door motion began (one timer for both swings).
  float openTime = 0;
  /// Money value last written to moneyText.
  float tempMoney = 0;
  /// Sum of zombiesCount, as last shown.
  int currentZombiesCount = 0;
  platform::Ref<platform::GameObject> player;  // the object tagged "Player"
  platform::Ref<platform::GameObject> door;    // the door last opened or closed
  /// Every object tagged "EnemySpawner", found at creation.
  std::vector<platform::Ref<platform::GameObject>> spawners;
  platform::Ref<platform::Renderer> doorBlock;       // blocker of the door last opened or closed
  platform::Ref<platform::TextMesh> doorCost;        // price sign last filled in at creation
  platform::Ref<platform::Renderer> doorCostRender;  // price sign last hidden
  /// On the same object; plays the message sound.
  platform::Ref<platform::AudioSource> audioSource;
  /// Null until the scene has an interface manager; every use is guarded.
  platform::Ref<GUIManager> guiManager;
  /// The tutorial's arrow at the screen's edge, set by the scene; every use is guarded.
  platform::Ref<platform::OffScreenIndicator> offScreenArrow;
  /// Tutorial targets, found at start: "Door_Block_Tutorial",
  /// "Door_GunShop_Tutorial", "Door_Level_Tutorial", "Skin_Shop_Tutorial".
  platform::Ref<platform::GameObject> tutorialDoor;
  platform::Ref<platform::GameObject> tutorialDoorShop;
  platform::Ref<platform::GameObject> tutorialDoorLevelOne;
  platform::Ref<platform::GameObject> tutorialSkinShop;
  /// Canvas group of "ArrowShop": alpha 1 shows the arrow at the shop.
  platform::Ref<platform::CanvasGroup> tutorialArrowShop;
  /// Seconds left on the running countdown.
  float currCountdownValue = 0;
  /// Set whenever a zombie dies or is removed; makes the count check run.
  bool needPause = false;
  /// Starts the countdown before the first wave of a level.
  bool needTimeToStart = false;
  bool isTutorial = false;  // the first-run tutorial is running
  bool isGame = false;      // the wave cycle is running
  bool isWave = false;      // a wave is in progress
  int tutorialStage = 0;    // 1 to 7
  /// The current tutorial stage still has to perform its entry actions.
  bool tutorialStageSwitch = false;
  int killCount = 0;    // stored under "KillCount"
  int playerScore = 0;  // stored under "PlayerScore"
  /// The first upgrade detail was picked up: the upgrade tutorial is due.
  bool isSkinTutorial = false;
  bool startSkinTutorial = false;  // the upgrade tutorial is running
  int skinTutorialStage = 0;       // 1 to 2
  bool skinTutorialStageSwitch = false;
  /// The line "TutorialMessage" where tutorial messages come to rest.
  platform::Ref<platform::Text> tutorialMessage;
  /// A weapon was bought at stage 5: stage 6 passes to 7 as soon as it begins.
  bool tutorialWeaponBought = false;

  // --- life cycle ------------------------------------------------------------------
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  // --- levels, doors, money (GameplayManager.cpp) ------------------------------------
  /// Activates the level's root only, runs the level's entry rules (tutorial
  /// reaction, wave cycle or the quiet level's lines) and stores "CurrentLevel".
  /// An index outside `levels` does nothing.
  void SwitchLevel(int levelIndex);
  /// `level` <= 0: every open level door stands open at once (blockers and
  /// price signs hidden). `level` > 0: the current level's gun-shop door swings
  /// open over the next 2 seconds.
  void OpenDoor(int level);
  /// The current level's gun-shop door swings shut; its blocker shows at the end.
  void CloseDoor();
  /// Kill money: added, not stored (a death loses it).
  void AddMoneyTemp(int money);
  /// Added and the whole money stored.
  void AddMoney(int money);
  /// Taken and the whole money stored; callers check the price first.
  void RemoveMoney(int money);
  void AddKill();
  /// Adds the score truncated toward zero.
  void AddScore(float score);
  /// The money pays the level's door (false for an index outside `levels`).
  bool CheckLevelCost(int levelIndex) const;
  /// Buys the level's door when the money suffices: opens it and every other
  /// bought door, and stores "OpenLevel" + index = 1.
  void BuyLevel(int levelIndex);
  /// "CurrentLevel" = 0, then "PlayerDead" = 0.
  void ClearProgress();

  /// The open pose of a door: its closed pose (the identity local rotation)
  /// turned by -70 degrees about the vertical axis.
  static platform::Quaternion DoorOpenPose();
  /// Degrees between the swinging door's local rotation and its closed pose
  /// (0 with no door): lets scripts follow a swing.
  float doorAngle() const;

  // --- wave cycle (GameplayManagerWaves.cpp) -----------------------------------------
  void StartGame();
  void StopGame();
  void StartWave();
  void StopWave(bool isDead);
  void NextWave();
  void SetWaveSettings();
  int GetZombieCount() const;
  void ShowZombieCount(int count);
  /// One step per second down to 0; at exactly 0 the next wave is due (`isPause`).
  platform::Sequence StartCountdown(float countdownValue, bool showTimer, bool isPause);
  /// The player has died: spawners stop, nothing is stored, the modal window opens.
  platform::Sequence GameOver();
  /// The wave part of the per-frame step (while `isGame` and not `isTutorial`).
  void WaveStep();
  /// The player's health component reports the death.
  bool PlayerDead() const;

  // --- tutorials and messages (GameplayManagerTutorial.cpp) --------------------------
  void NextTutorialStage();
  void NextSkinTutorialStage();
  void StartTutorialWave();
  platform::Sequence StopTutorialWave(float delay);
  platform::Sequence FinishSkinTutorial();
  platform::Sequence ShowMessage(std::string message, float time, bool needSound, float delay);
  platform::Sequence FontSizeMessage(float scaleDelta);
  /// The tutorial part of the per-frame step (while `isTutorial` and not `isGame`).
  void TutorialStep();
  /// The upgrade-tutorial part of the per-frame step.
  void SkinTutorialStep();
  /// The tutorial's reaction to a level switch (stages 5 and 7).
  void TutorialLevelSwitched();
  /// Level 0 entered with the upgrade tutorial due: it begins.
  void BeginSkinTutorial();
  /// A weapon was bought in a weapon shop: the tutorial's weapon step is done
  /// (at stage 6 it passes to 7 now, at stage 5 as soon as stage 6 begins).
  void TutorialWeaponBought();
  /// Ends the first-run tutorial now, as its last level switch does, and
  /// enters the current level as a game after the tutorial would: a fighting
  /// level counts down to wave 1, the hall shows its lines.
  void SkipTutorial();

  static void Reflect(platform::Reflector<GameplayManager>& r);

 private:
  /// Whether `levelIndex` names one of `levels`; logs once per bad index otherwise.
  bool IsLevelIndex(int levelIndex, const char* operation) const;
  void StepDoor(float deltaTime);
  /// What the last level switch of the tutorial and a skip share.
  void EndTutorial();
  /// Some weapon of the shop is still to be had for the money (true when
  /// the scene has no inventory to tell).
  bool AnyWeaponToBuy() const;
  /// The weapon step is done: stage 7, and a new game no longer starts the tutorial.
  void PassWeaponStep();
  void StepMessageFade(float deltaTime);
};

}  // namespace game
