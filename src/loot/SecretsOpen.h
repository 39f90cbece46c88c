#pragma once
// A secret room: a lever and a hidden door. The secret button (shown while the
// player stands at the lever, outside the tutorial) pulls the lever; when the
// lever's sound has ended the door opens. Opening is not stored: every game
// scene starts with its rooms closed. `secretID` keys the room's loot time.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class Button;
class CanvasGroup;
class Collider;
}  // namespace platform

namespace game {

class GameplayManager;
class SecretsTrigger;

class SecretsOpen : public platform::Component {
  SKORRIN_COMPONENT(SecretsOpen)
 public:
  int secretID = 0;
  platform::Ref<platform::Animator> leverHandle;  // disabled until the lever is pulled
  platform::Ref<platform::Animator> secretDoor;   // disabled until the door opens
  std::vector<std::shared_ptr<const platform::AudioClip>> leverSounds;
  std::vector<std::shared_ptr<const platform::AudioClip>> doorSounds;
  bool isOpened = false;
  platform::Ref<platform::AudioSource> audioSource;
  platform::Ref<SecretsTrigger> secretTrigger;

  void OnEnable() override;
  void OnStart() override;
  /// Pulls the lever, waits for its sound, then opens the door.
  platform::Sequence OpenSecretDoor();

  static void Reflect(platform::Reflector<SecretsOpen>& r);
};

class SecretsTrigger : public platform::Component {
  SKORRIN_COMPONENT(SecretsTrigger)
 public:
  platform::Ref<platform::Button> secretButton;
  platform::Ref<platform::CanvasGroup> secretButtonCanvas;
  platform::Ref<SecretsOpen> secretOpen;
  bool needShow = true;
  platform::Ref<GameplayManager> gameManager;

  void OnStart() override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void ButtonVisible(bool isVisible);

  static void Reflect(platform::Reflector<SecretsTrigger>& r);
};

}  // namespace game
