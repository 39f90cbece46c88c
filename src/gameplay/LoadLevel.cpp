/*
 * Moves the player between levels behind a black screen. The trigger only sets flags and takes
 * control away; OnUpdate then advances the fade frame by frame and calls Switch once at full
 * black. Switch changes the level, moves the player and flips the flags so the same update loop
 * fades back in.
 */
#include "gameplay/LoadLevel.h"

#include <algorithm>
#include <string>

#include "gameplay/GameplayManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"
#include "services/OpenAD.h"

namespace game {

using namespace platform;

void LoadLevel::FindCollaborators() {
  World& world = World::Current();
  // Each search runs only while its reference is empty, so repeated calls cost little and can pick
  // up objects that were not there at the start. The player comes first because the controller is
  // read from it.
  if (!player) player = world.FindWithTag("Player");
  if (!playerController && player) playerController = player->GetComponent<FirstPersonController>();
  if (!blackScreen) {
    if (GameObject* screen = world.FindIncludingInactive("BlackScreen")) blackScreen = screen->GetComponent<CanvasGroup>();
  }
  if (!gameManager) gameManager = GameplayManager::instantiate.Get() ? GameplayManager::instantiate.Get()
                                                                      : world.FindObjectOfType<GameplayManager>();
  if (!mainAudioSource) mainAudioSource = GetComponent<AudioSource>();
}

void LoadLevel::OnStart() { FindCollaborators(); }

void LoadLevel::OnTriggerEnter(Collider& other) {
  FindCollaborators();
  GameplayManager* manager = gameManager.Get();
  if (manager && manager->isWave) return;  // no level change during a wave
  if (!other.gameObject().CompareTag("Player")) return;
  needShowScreen = true;
  needHideScreen = false;
  if (CanvasGroup* screen = blackScreen.Get()) screen->SetAlpha(0);
  if (FirstPersonController* controller = playerController.Get()) controller->SetControl(false);
}

void LoadLevel::OnUpdate() {
  // Scaled by frame time, so the fade lasts equally long at any frame rate: a 0.02 s frame adds
  // 0.01, about 100 frames to black.
  const float step = Time::deltaTime() * FadeSpeed;
  CanvasGroup* screen = blackScreen.Get();
  if (needShowScreen) {
    // The alpha is clamped, so the fade always reaches black and switches.
    const float alpha = std::min(1.0f, (screen ? screen->alpha() : 0) + step);
    if (screen) screen->SetAlpha(alpha);
    GameplayManager* manager = gameManager.Get();
    // Cancels a running countdown; the first-run tutorial (wave 0) keeps running.
    if (manager && manager->currentWave > 0) manager->StopGame();
    // Without a screen the alpha restarts from 0 each frame and would not build up to 1, so the
    // switch happens at once.
    if (alpha >= 1 || !screen) Switch();
    return;
  }
  if (needHideScreen) {
    const float alpha = std::max(0.0f, (screen ? screen->alpha() : 0) - step);
    if (screen) screen->SetAlpha(alpha);
    if (alpha <= 0) needHideScreen = false;
  }
}

void LoadLevel::Switch() {
  if (GameplayManager* manager = gameManager.Get()) manager->SwitchLevel(levelIndex);
  OpenAD::Instance().YSAD("OpenPlayScene", false);
  if (AudioSource* source = mainAudioSource.Get(); source && !sounds.empty())
    source->PlayOneShot(sounds[static_cast<size_t>(Random::Range(0, static_cast<int>(sounds.size())))]);
  // The name is built from the index, so level 3 needs an object called "Player_Spawn_Level_3". If
  // there is none, the player stays in place and the fade still finishes.
  spawnPlayerPoint = World::Current().FindIncludingInactive("Player_Spawn_Level_" + std::to_string(levelIndex));
  if (GameObject* spawn = spawnPlayerPoint.Get(); spawn && player) {
    player->transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
  }
  needShowScreen = false;
  needHideScreen = true;
  // Control returns as the fade back begins, so the player can already move while the screen
  // clears.
  if (FirstPersonController* controller = playerController.Get()) controller->SetControl(true);
}

void LoadLevel::Reflect(Reflector<LoadLevel>& r) {
  r.Field("levelIndex", &LoadLevel::levelIndex)
      .Field("needShowScreen", &LoadLevel::needShowScreen)
      .Field("needHideScreen", &LoadLevel::needHideScreen)
      .Field("spawnPlayerPoint", &LoadLevel::spawnPlayerPoint)
      .Field("player", &LoadLevel::player);
}

}  // namespace game
