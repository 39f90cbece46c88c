// The wave cycle of a fighting level: countdowns, waves, their zombie counts
// and multipliers, the count check after each death, and the game-over
// sequence. These operations arrive with the combat layer (spawners, zombie
// health); until then they leave the state as it is.
#include "gameplay/GameplayManager.h"

namespace game {

void GameplayManager::StartGame() {}

void GameplayManager::StopGame() {}

void GameplayManager::StartWave() {}

void GameplayManager::StopWave(bool isDead) { (void)isDead; }

void GameplayManager::NextWave() {}

void GameplayManager::SetWaveSettings() {}

int GameplayManager::GetZombieCount() const { return 0; }

void GameplayManager::ShowZombieCount(int count) { (void)count; }

platform::Sequence GameplayManager::StartCountdown(float countdownValue, bool showTimer, bool isPause) {
  (void)countdownValue;
  (void)showTimer;
  (void)isPause;
  co_return;
}

platform::Sequence GameplayManager::GameOver() { co_return; }

void GameplayManager::WaveStep() {}

}  // namespace game
