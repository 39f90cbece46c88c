// The first-run tutorial and the upgrade tutorial (stage machines run by the
// manager's per-frame step) and the central message display. These operations
// arrive with the tutorial layer (plank places, shops, pickups); until then
// they leave the state as it is.
#include "gameplay/GameplayManager.h"

namespace game {

void GameplayManager::NextTutorialStage() {}

void GameplayManager::NextSkinTutorialStage() {}

void GameplayManager::StartTutorialWave() {}

platform::Sequence GameplayManager::StopTutorialWave(float delay) {
  (void)delay;
  co_return;
}

platform::Sequence GameplayManager::FinishSkinTutorial() { co_return; }

platform::Sequence GameplayManager::ShowMessage(std::string message, float time, bool needSound, float delay) {
  (void)message;
  (void)time;
  (void)needSound;
  (void)delay;
  co_return;
}

platform::Sequence GameplayManager::FontSizeMessage(float scaleDelta) {
  (void)scaleDelta;
  co_return;
}

void GameplayManager::TutorialStep() {}

void GameplayManager::SkinTutorialStep() {}

void GameplayManager::TutorialLevelSwitched() {}

void GameplayManager::BeginSkinTutorial() {}

}  // namespace game
