#pragma once
// A passage between two levels: a trigger volume that fades the screen to
// black, switches the current level, puts the player on the new level's
// spawn point and fades back in. Entries during a wave are refused; the
// player must survive the wave first.
//
// States: idle, fading to black (`needShowScreen`), fading back
// (`needHideScreen`). A new entry while it fades restarts the fade to black
// from clear. Lives with the game scene; every reference is a Ref to a scene
// object and each use is guarded. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class AudioClip;
class AudioSource;
class CanvasGroup;
class FirstPersonController;
}  // namespace platform

namespace game {

class GameplayManager;

class LoadLevel : public platform::Component {
  SKORRIN_COMPONENT(LoadLevel)
 public:
  /// Alpha per second of the fade both ways: two seconds from clear to black.
  static constexpr float FadeSpeed = 0.5f;

  /// The spawn point of the target level, found at the switch.
  platform::Ref<platform::GameObject> spawnPlayerPoint;
  /// The level this passage leads to.
  int levelIndex = 0;
  /// One of them, chosen at random, plays at the switch; none when empty.
  std::vector<std::shared_ptr<const platform::AudioClip>> sounds;
  platform::Ref<platform::GameObject> player;          // tagged "Player"
  platform::Ref<platform::CanvasGroup> blackScreen;    // "BlackScreen"
  bool needShowScreen = false;
  bool needHideScreen = false;
  platform::Ref<GameplayManager> gameManager;
  platform::Ref<platform::AudioSource> mainAudioSource;  // on this object
  /// Its control flag is off while the screen fades to black.
  platform::Ref<platform::FirstPersonController> playerController;

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;

  static void Reflect(platform::Reflector<LoadLevel>& r);

 private:
  void FindCollaborators();
  void Switch();
};

}  // namespace game
