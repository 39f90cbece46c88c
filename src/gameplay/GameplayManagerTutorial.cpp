// The first-run tutorial and the upgrade tutorial (stage machines run by the
// manager's per-frame step) and the central message display.
#include <string>

#include "gameplay/EnemySpawner.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "localization/MultiLanguages.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/Indicators.h"
#include "platform/kit/KeyMap.h"
#include "platform/render/Renderer.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "weapons/FlyText.h"

namespace game {

namespace Prefs = platform::Prefs;
using platform::GameObject;

namespace {

// Both helpers accept null for the indicator or the target, so the stages run the same way without
// an arrow.
void AddArrow(platform::OffScreenIndicator* arrow, GameObject* target) {
  if (arrow && target) arrow->AddTarget(*target);
}

void RemoveArrow(platform::OffScreenIndicator* arrow, GameObject* target) {
  if (arrow && target) arrow->RemoveTarget(*target);
}

// Only the alpha changes; the arrow object itself stays active.
void SetShopArrow(platform::CanvasGroup* arrow, bool shown) {
  if (arrow) arrow->SetAlpha(shown ? 1.0f : 0.0f);
}

// Tutorial texts still on their way would show on the tutorial line after
// the tutorial has ended; they go with it.
void RemoveFlyingTutorialTexts() {
  platform::World& world = platform::World::Current();
  // The name test spares floating texts that serve other purposes.
  for (FlyText* text : world.FindObjectsOfType<FlyText>())
    if (text->objectName == FlyText::TutorialMessageName) world.Destroy(text->gameObject());
}

}  // namespace

// Only moves the number and arms the switch; the new stage's entry actions run in the next
// TutorialStep. Calling it twice before that step would skip the entry actions of the stage
// between.
void GameplayManager::NextTutorialStage() {
  tutorialStageSwitch = true;
  tutorialStage += 1;
}

// Works like NextTutorialStage, with SkinTutorialStep doing the entry actions.
void GameplayManager::NextSkinTutorialStage() {
  skinTutorialStageSwitch = true;
  skinTutorialStage += 1;
}

void GameplayManager::StartTutorialWave() {
  for (const auto& ref : spawners) {
    GameObject* object = ref.Get();
    // The scene may have lost a spawner since creation, and spawners in inactive objects are left
    // untouched.
    if (!object || !object->activeSelf()) continue;
    if (EnemySpawner* spawner = object->GetComponent<EnemySpawner>()) {
      spawner->maxObject = 1;
      // Sets the flag both ways: tutorial spawners go on, and the other active ones go off. The
      // limit of 1 is set on both kinds.
      spawner->onActive = spawner->isTutorial;
    }
  }
}

platform::Sequence GameplayManager::StopTutorialWave(float delay) {
  // The start of the tutorial passes 0 and stage 4 passes 2, which gives its spawners 2 seconds.
  // The objects are examined after the wait, so those lost or deactivated meanwhile are skipped.
  co_await platform::Seconds(delay);
  for (const auto& ref : spawners) {
    GameObject* object = ref.Get();
    if (!object || !object->activeSelf()) continue;
    if (EnemySpawner* spawner = object->GetComponent<EnemySpawner>()) spawner->onActive = false;
  }
}

platform::Sequence GameplayManager::FinishSkinTutorial() {
  // Cleared before the wait, so that SkinTutorialStep stops and later messages no longer take the
  // tutorial route on its account.
  startSkinTutorial = false;
  if (tutorialMessage) tutorialMessage->text.clear();
  RemoveArrow(offScreenArrow.Get(), tutorialSkinShop.Get());
  Prefs::SetInt(PrefKeys::NeedSkinTutorial, 0);
  co_await platform::Seconds(3.1);
  // Tested again because the line may have gone during the 3.1 seconds.
  if (tutorialMessage) tutorialMessage->SetEnabled(false);
}

// The text is taken by value because the sequence outlives the call and needs its own copy across
// the waits.
platform::Sequence GameplayManager::ShowMessage(std::string message, float time, bool needSound, float delay) {
  co_await platform::Seconds(delay);
  if (needSound && audioSource) audioSource->Play();

  // The route is chosen after the delay, from the state at that moment. Stage 1 still uses the
  // central message; on the floating route the time argument plays no part.
  if (startSkinTutorial || (isTutorial && tutorialStage > 1)) {
    // Tutorial messages float to the tutorial line and stay there.
    platform::World& world = platform::World::Current();
    GameObject* position = world.Find("MessagePosition");
    GameObject* canvas = world.Find("Canvas");
    if (!flyText || !position || !canvas) {
      if (platform::Log::Once("GameplayManager.flyText"))
        platform::Log::Warn("GameplayManager: no floating-text template, \"MessagePosition\" or \"Canvas\"");
      // Only the text is lost: stages after the first do not wait for their message to finish.
      co_return;
    }
    const platform::Vector3 at = position->transform().position();
    // Under the HUD when there is one, so the panels (pause menu, shops) draw over it.
    GameObject* parent = world.Find("PlayerHUD");
    // The canvas is required even when the HUD becomes the parent, because the rotation comes from
    // it.
    if (!parent) parent = canvas;
    GameObject& text = world.Instantiate(*flyText, at, canvas->transform().rotation(), parent);
    if (auto* line = text.GetComponent<platform::Text>()) line->text = message;
    co_return;
  }

  // Lets StepMessageFade lower the alpha each frame until the flag is cleared below.
  showMessage = true;
  StartSequence(FontSizeMessage(0.01f));
  if (messageForPlayer) {
    if (auto* group = messageForPlayer->GetComponent<platform::CanvasGroup>()) group->SetAlpha(1);
    messageForPlayer->SetEnabled(true);
    messageForPlayer->text = message;
  }
  co_await platform::Seconds(time);
  if (messageForPlayer) {
    messageForPlayer->SetEnabled(false);
    if (auto* group = messageForPlayer->GetComponent<platform::CanvasGroup>()) group->SetAlpha(0);
  }
  showMessage = false;
  // Stage 1 has no other trigger here: it ends with its own message, after 3 seconds when
  // messageTime is 5. The stage test keeps other central messages from advancing the tutorial.
  if (isTutorial && tutorialStage == 1) NextTutorialStage();
}

platform::Sequence GameplayManager::FontSizeMessage(float scaleDelta) {
  if (!messageForPlayer) co_return;
  // With scaleDelta 0.01 the scale starts at 0.09 and grows by 0.04 in each of 25 steps to 1.09,
  // over at least 0.25 seconds; the last line then settles it at 1.
  const float start = 0.1f - scaleDelta;
  platform::Vector3 scale{start, start, 0};
  messageForPlayer->transform().SetLocalScale(scale);
  for (int i = 0; i < 25; ++i) {
    scale.x += 4 * scaleDelta;
    scale.y += 4 * scaleDelta;
    // The message may disappear between steps, so the reference is tested each time round.
    if (messageForPlayer) messageForPlayer->transform().SetLocalScale(scale);
    co_await platform::Seconds(scaleDelta);
  }
  if (messageForPlayer) messageForPlayer->transform().SetLocalScale({1, 1, 0});
}

void GameplayManager::TutorialStep() {
  platform::OffScreenIndicator* arrow = offScreenArrow.Get();
  if (tutorialStageSwitch) {
    tutorialStageSwitch = false;
    switch (tutorialStage) {
      case 1:
        StartSequence(ShowMessage(MultiLanguages::GAME_TUTORIAL_1(), messageTime - 2, true, 0));
        break;
      case 2:
        StartSequence(ShowMessage(MultiLanguages::GAME_TUTORIAL_2(), 0, false, 0));
        AddArrow(arrow, tutorialDoor.Get());
        break;
      case 3:
        // On a desktop the prompt names the nail key instead of the touch button.
        StartSequence(ShowMessage(platform::Input::touchInput()
                                      ? MultiLanguages::GAME_TUTORIAL_3()
                                      : MultiLanguages::Format(TextKey::GAME_TUTORIAL_3_KEYS,
                                                               {platform::KeyMap::Name(platform::InputAction::Use)}),
                                  0, false, 0));
        RemoveArrow(arrow, tutorialDoor.Get());
        break;
      case 4:
        StartTutorialWave();
        currentZombiesCount = GetZombieCount();
        ShowZombieCount(currentZombiesCount);
        StartSequence(StopTutorialWave(2));
        StartSequence(ShowMessage(MultiLanguages::GAME_TUTORIAL_4(), 0, false, 0));
        // A wave 0 without zombies would hold stage 4 for ever.
        if (currentZombiesCount == 0) {
          tutorialStageSwitch = true;
          tutorialStage = 5;
          OpenDoor(currentLevel);
        }
        break;
      case 5:
        StartSequence(ShowMessage(MultiLanguages::GAME_TUTORIAL_5(), 0, false, 0));
        AddArrow(arrow, tutorialDoorShop.Get());
        break;
      case 6:
        RemoveArrow(arrow, tutorialDoorShop.Get());
        // A weapon bought at stage 5 (in any shop), or none left to buy for the
        // money: the weapon step is done, and the player is sent back at once.
        if (tutorialWeaponBought || !AnyWeaponToBuy()) {
          PassWeaponStep();
          break;
        }
        SetShopArrow(tutorialArrowShop.Get(), true);
        CloseDoor();
        break;
      case 7:
        StartSequence(ShowMessage(MultiLanguages::GAME_TUTORIAL_6(), 0, false, 0));
        SetShopArrow(tutorialArrowShop.Get(), false);
        AddArrow(arrow, tutorialDoorLevelOne.Get());
        OpenDoor(currentLevel);
        break;
      default:
        break;
    }
  }

  // Money spent while the shop arrow shows (kits, magazines) may leave no
  // weapon to buy: the step passes instead of holding the tutorial for good.
  if (tutorialStage == 6 && !tutorialStageSwitch && !AnyWeaponToBuy()) PassWeaponStep();

  if (needPause) {
    // Not cleared during the tutorial: after the first death the count is
    // refreshed every frame.
    currentZombiesCount = GetZombieCount();
    ShowZombieCount(currentZombiesCount);
    if (tutorialStage == 4 && currentZombiesCount == 0) {
      tutorialStageSwitch = true;
      tutorialStage = 5;
      OpenDoor(currentLevel);
    }
  }
}

void GameplayManager::SkinTutorialStep() {
  // OnUpdate calls this only while the switch flag is set, so clearing the flag in each case makes
  // a stage's entry actions run once.
  switch (skinTutorialStage) {
    case 1:
      if (tutorialMessage) {
        tutorialMessage->SetEnabled(true);
        tutorialMessage->text.clear();
      }
      // The 2 second delay leaves the line, emptied above, blank until the text is sent on its
      // way.
      StartSequence(ShowMessage(MultiLanguages::SKIN_TUTORIAL_1(), 0, true, 2));
      AddArrow(offScreenArrow.Get(), tutorialSkinShop.Get());
      skinTutorialStageSwitch = false;
      break;
    case 2:
      StartSequence(ShowMessage(MultiLanguages::SKIN_TUTORIAL_2(), 0, true, 0));
      RemoveArrow(offScreenArrow.Get(), tutorialSkinShop.Get());
      skinTutorialStageSwitch = false;
      break;
    default:
      break;
  }
}

void GameplayManager::TutorialLevelSwitched() {
  if (tutorialStage == 5) {
    if (scoreForPlayer) scoreForPlayer->SetEnabled(false);
    if (timerForPlayer) timerForPlayer->SetEnabled(false);
    tutorialStageSwitch = true;
    tutorialStage = 6;
    return;  // a switch at stage 5 never also ends the tutorial
  }
  if (tutorialStage == 7) {
    needTimeToStart = true;
    EndTutorial();
    RemoveArrow(offScreenArrow.Get(), tutorialDoorLevelOne.Get());
  }
}

void GameplayManager::EndTutorial() {
  needPause = false;
  if (tutorialMessage) tutorialMessage->SetEnabled(false);
  RemoveFlyingTutorialTexts();
  NextWave();
  StartGame();
}

void GameplayManager::SkipTutorial() {
  if (!isTutorial) return;
  platform::OffScreenIndicator* arrow = offScreenArrow.Get();
  for (GameObject* target : {tutorialDoor.Get(), tutorialDoorShop.Get(), tutorialDoorLevelOne.Get()})
    RemoveArrow(arrow, target);
  SetShopArrow(tutorialArrowShop.Get(), false);
  // The gun-shop door that stage 6 swung shut behind the player stands open again.
  if (tutorialStage >= 6 && door) {
    needCloseDoor = false;
    door->transform().SetLocalRotation(DoorOpenPose());
    if (doorBlock) doorBlock->SetEnabled(false);
  }
  tutorialStageSwitch = false;
  EndTutorial();
  // Zombies the tutorial wave left alive count against wave 1, not against
  // what was left of the tutorial's count: a kill during the countdown must
  // not pass for the end of a wave.
  SetWaveSettings();
  SwitchLevel(currentLevel);
}

void GameplayManager::TutorialWeaponBought() {
  if (!isTutorial) return;
  if (tutorialStage == 6)
    PassWeaponStep();
  else if (tutorialStage == 5)
    tutorialWeaponBought = true;
}

void GameplayManager::PassWeaponStep() {
  tutorialStageSwitch = true;
  tutorialStage = 7;
  Prefs::SetInt(PrefKeys::NeedTutorial, 0);
}

bool GameplayManager::AnyWeaponToBuy() const {
  const PlayerInventory* inventory = platform::World::Current().FindObjectOfType<PlayerInventory>();
  if (!inventory || inventory->shopList.empty()) return true;
  for (const ItemCollector* entry : inventory->shopList) {
    const ItemData* item = entry ? entry->item.Get() : nullptr;
    if (item && !item->usableItem && !entry->isBuying && entry->inventoryIndex >= 0 && item->priceItem <= playerMoney)
      return true;
  }
  return false;
}

void GameplayManager::BeginSkinTutorial() {
  // Clearing the due flag keeps a later entry into level 0 from starting the tutorial again and
  // raising the stage once more.
  isSkinTutorial = false;
  startSkinTutorial = true;
  skinTutorialStageSwitch = true;
  // From the initial 0 this gives stage 1, which OnUpdate picks up while currentLevel is 0.
  skinTutorialStage += 1;
}

}  // namespace game
