// The wave cycle of a fighting level: countdowns, waves, their zombie counts
// and multipliers, the count check after each death, and the game-over
// sequence.
#include <cmath>
#include <string>

#include "balance/BalanceSettings.h"
#include "enemies/DamageManager.h"
#include "gameplay/EnemySpawner.h"
#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "localization/MultiLanguages.h"
#include "platform/core/Strings.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace Prefs = platform::Prefs;

namespace {

void SetSpawnersActive(const std::vector<platform::Ref<platform::GameObject>>& spawners, bool on) {
  for (const auto& ref : spawners) {
    platform::GameObject* object = ref.Get();
    if (!object || !object->activeSelf()) continue;
    if (EnemySpawner* spawner = object->GetComponent<EnemySpawner>()) spawner->onActive = on;
  }
}

}  // namespace

void GameplayManager::StartGame() {
  Prefs::SetInt(PrefKeys::NeedTutorial, 0);
  isTutorial = false;
  isGame = true;
}

void GameplayManager::StopGame() {
  isTutorial = false;
  isGame = false;
  // A running countdown sees a value below 1 next second and ends without a wave.
  currCountdownValue = 0;
  if (timerForPlayer) timerForPlayer->SetEnabled(false);
  if (scoreForPlayer) scoreForPlayer->SetEnabled(false);
}

void GameplayManager::StartWave() {
  isWave = true;
  if (scoreForPlayer) {
    scoreForPlayer->SetEnabled(true);
    scoreForPlayer->text = MultiLanguages::CURRENT_WAVE() + ": " + std::to_string(currentWave);
  }
  CloseDoor();
  SetWaveSettings();
  SetSpawnersActive(spawners, true);
}

void GameplayManager::StopWave(bool isDead) {
  if (!isDead) {
    if (scoreForPlayer) scoreForPlayer->SetEnabled(false);
    OpenDoor(currentLevel);
    Prefs::SetInt(PrefKeys::PlayerMoney, playerMoney);
    Prefs::SetInt(PrefKeys::KillCount, killCount);
    Prefs::SetInt(PrefKeys::PlayerScore, playerScore);
  }
  isWave = false;
  SetSpawnersActive(spawners, false);
}

void GameplayManager::NextWave() {
  currentWave = platform::SaturatingAdd(currentWave, 1);
  Prefs::SetInt(PrefKeys::CurrentWave, currentWave);
  Prefs::SetInt(PrefKeys::ZombieKillCountWave, 0);
}

void GameplayManager::SetWaveSettings() {
  zombiesCount.assign(3, 0);
  // Waves repeat the ten records: 1..10, then 11 uses record 1, 20 record 10.
  int id = 0;
  if (currentWave != 0) {
    id = currentWave % 10;
    if (id == 0) id = 10;
  }
  for (int k = 0; k < 3; ++k) zombiesCount[static_cast<size_t>(k)] = BalanceSettings::GetZombiesSettings(id, k);
  moneyMultiplier = BalanceSettings::GetMultiplierSettings(id, 0);
  damageMultiplier = BalanceSettings::GetMultiplierSettings(id, 1);
  healthMultiplier = BalanceSettings::GetMultiplierSettings(id, 2);

  if (currentWave >= 11) {
    const int k = currentWave / 10;
    zombiesCount[0] += k;
    zombiesCount[1] += (id >= 1 && id <= 5) ? k - 1 : k;
    damageMultiplier += 0.05f * static_cast<float>(k);
    healthMultiplier += 0.05f * static_cast<float>(k);
  }
}

int GameplayManager::GetZombieCount() const {
  int sum = 0;
  for (int count : zombiesCount) sum += count;
  return sum;
}

void GameplayManager::ShowZombieCount(int count) {
  if (!timerForPlayer) return;
  timerForPlayer->color = platform::Color::White();
  timerForPlayer->SetEnabled(true);
  timerForPlayer->text = MultiLanguages::ZOMBIES() + ": " + std::to_string(count);
}

platform::Sequence GameplayManager::StartCountdown(float countdownValue, bool showTimer, bool isPause) {
  platform::Color currentColor = platform::Color::White();
  currCountdownValue = countdownValue;
  auto showValue = [&] {
    if (!timerForPlayer) return;
    timerForPlayer->color = currentColor;
    timerForPlayer->text = platform::FormatFloat(currCountdownValue);
  };
  if (timerForPlayer) timerForPlayer->SetEnabled(showTimer);
  showValue();
  // Only whole-second values reach exactly 0 and start the wave; StopGame
  // drives the shared value below 0, which ends the sequence with nothing.
  while (currCountdownValue > 0) {
    co_await platform::Seconds(1);
    currCountdownValue -= 1;
    if (currCountdownValue >= 0 && showTimer) {
      if (currCountdownValue <= countdownValue / 3) {
        currentColor.r -= 1 / (2 * countdownValue);
        currentColor.g -= 2 / countdownValue;
        currentColor.b -= 2 / countdownValue;
      }
      showValue();
    }
  }
  if (currCountdownValue == 0) {
    if (timerForPlayer) timerForPlayer->SetEnabled(false);
    needStartWave = isPause;
  }
}

platform::Sequence GameplayManager::GameOver() {
  StopWave(true);
  // The modal window with the restart choices; the game runs on behind it.
  if (GUIManager* gui = guiManager.Get()) gui->OpenModalWindow(false, MultiLanguages::GAME_OVER_MESSAGE());
  Prefs::SetInt(PrefKeys::PlayerDead, 1);
  co_await platform::Seconds(2);
}

bool GameplayManager::PlayerDead() const {
  const platform::GameObject* body = player.Get();
  const DamageManager* health = body ? body->GetComponent<DamageManager>() : nullptr;
  return health && health->isDead;
}

void GameplayManager::WaveStep() {
  if (needTimeToStart) {
    StopWave(false);
    StartSequence(StartCountdown(openDoorAfterShopTime, true, true));
    StartSequence(ShowMessage(MultiLanguages::START_MESSAGE(), messageTime, false, 0));
    needTimeToStart = false;
  }
  if (needStartWave) {
    StartWave();
    StartSequence(ShowMessage(MultiLanguages::SPAWN_MESSAGE(), messageTime, true, 0));
    currentZombiesCount = GetZombieCount();
    ShowZombieCount(currentZombiesCount);
    if (startPanel) startPanel->SetActive(true);
    needStartWave = false;
    // A wave with no zombie at all would never see a death to end it: the
    // count check runs at once instead.
    needPause = true;
  }
  if (needPause) {
    currentZombiesCount = GetZombieCount();
    // Between waves a removed body only refreshes nothing: the survive branch
    // belongs to a running wave (else a second NextWave and countdown).
    if (isWave) {
      ShowZombieCount(currentZombiesCount);
      if (currentZombiesCount == 0 && PlayerDead()) {
        // A countdown the death did not cancel started this wave over the
        // body: it ends, but a death stores no progress.
        StopWave(true);
      } else if (currentZombiesCount == 0) {
        StopWave(false);
        NextWave();
        StartSequence(StartCountdown(openDoorTime, true, true));
        if (completePanel) completePanel->SetActive(true);
        StartSequence(ShowMessage(MultiLanguages::SHOP_MESSAGE(), messageTime, true, 0));
      }
    }
    needPause = false;
  }
}

}  // namespace game
