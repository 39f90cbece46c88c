/*
 * Runs secret rooms in two halves: a trigger that offers the player a button, and the room that
 * this button opens. While the player is inside, the trigger keeps refreshing the one shared
 * button and binds its click to its own room. The click starts the opening as a sequence on the
 * room, which clears the trigger's needShow, so the next OnTriggerStay hides the button again. The
 * room finds its trigger on its own object, while the trigger reaches the room through the
 * secretOpen reference.
 */
#include "loot/SecretsOpen.h"

#include "gameplay/GameplayManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace {

// A random clip of the list; null for an empty list (nothing plays).
std::shared_ptr<const platform::AudioClip> PickClip(const std::vector<std::shared_ptr<const platform::AudioClip>>& clips) {
  if (clips.empty()) return nullptr;
  // The upper bound is exclusive, so three clips give an index of 0, 1 or 2.
  return clips[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(clips.size())))];
}

void PlayClip(platform::AudioSource* source, const std::shared_ptr<const platform::AudioClip>& clip) {
  // Without a clip the source is left alone, so whatever it was playing goes on.
  if (!source || !clip) return;
  source->clip = clip;
  source->Play();
}

}  // namespace

void SecretsOpen::OnEnable() {
  // Lever and door rest in their closed poses until the room is opened.
  if (leverHandle) leverHandle->SetEnabled(false);
  if (secretDoor) secretDoor->SetEnabled(false);
}

void SecretsOpen::OnStart() {
  audioSource = GetComponent<platform::AudioSource>();
  secretTrigger = GetComponent<SecretsTrigger>();
}

platform::Sequence SecretsOpen::OpenSecretDoor() {
  isOpened = true;
  // Picked once and kept, because the same clip is played now and its length is needed for the
  // wait below. A 1.5 s clip starts the door at about 1.5 s; with no clip the wait is 0.
  std::shared_ptr<const platform::AudioClip> lever = PickClip(leverSounds);
  // Cleared before the first wait, so the button goes away while the lever is still moving.
  if (secretTrigger) secretTrigger->needShow = false;
  if (leverHandle) leverHandle->SetEnabled(true);
  PlayClip(audioSource.Get(), lever);
  // The door moves once the lever's sound is over.
  co_await platform::Seconds(lever ? lever->length() : 0.0);
  if (secretDoor) secretDoor->SetEnabled(true);
  PlayClip(audioSource.Get(), PickClip(doorSounds));
}

void SecretsOpen::Reflect(platform::Reflector<SecretsOpen>& r) {
  r.Field("secretID", &SecretsOpen::secretID)
      .Field("leverHandle", &SecretsOpen::leverHandle)
      .Field("secretDoor", &SecretsOpen::secretDoor)
      .Field("isOpened", &SecretsOpen::isOpened)
      .Field("audioSource", &SecretsOpen::audioSource)
      .Field("secretTrigger", &SecretsOpen::secretTrigger);
}

void SecretsTrigger::OnStart() {
  platform::World& world = platform::World::Current();
  // Both references stay null when the button is missing, and ButtonVisible then does nothing. The
  // warning is logged once, however many triggers the scene has.
  if (platform::GameObject* button = world.Find("SecretButton")) {
    secretButton = button->GetComponent<platform::Button>();
    secretButtonCanvas = button->GetComponent<platform::CanvasGroup>();
  } else if (platform::Log::Once("SecretsTrigger.button")) {
    platform::Log::Warn("SecretsTrigger: no \"SecretButton\" in the scene");
  }
  gameManager = world.FindObjectOfType<GameplayManager>();
}

// Evaluated again on each stay call rather than on entry, so a change of needShow or of the
// tutorial flag takes effect while the player is standing there. A missing manager counts as no
// tutorial.
void SecretsTrigger::OnTriggerStay(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  const bool tutorial = gameManager && gameManager->isTutorial;
  ButtonVisible(needShow && !tutorial);
}

void SecretsTrigger::OnTriggerExit(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  ButtonVisible(false);
}

void SecretsTrigger::ButtonVisible(bool isVisible) {
  // The button object stays active and is hidden through its group. Alpha alone would leave an
  // invisible button that still takes clicks, so input is switched along with it.
  if (platform::CanvasGroup* group = secretButtonCanvas.Get()) {
    group->SetAlpha(isVisible ? 1.0f : 0.0f);
    group->interactable = isVisible;
    group->blocksRaycasts = isVisible;
  }
  // Hiding leaves the last listener bound; it is replaced when a trigger next shows the button.
  if (!isVisible || !secretButton) return;
  // The one shared button opens the room the player stands at.
  secretButton->onClick.RemoveAllListeners();
  // Old listeners are removed first because OnTriggerStay comes here repeatedly and they would
  // pile up, opening the room several times per click. The lambda keeps its own copy of the room
  // reference and resolves it at click time.
  platform::Ref<SecretsOpen> room = secretOpen;
  secretButton->onClick.AddListener([room] {
    if (SecretsOpen* open = room.Get()) open->StartSequence(open->OpenSecretDoor());
  });
}

void SecretsTrigger::Reflect(platform::Reflector<SecretsTrigger>& r) {
  r.Field("secretButton", &SecretsTrigger::secretButton)
      .Field("secretButtonCanvas", &SecretsTrigger::secretButtonCanvas)
      .Field("secretOpen", &SecretsTrigger::secretOpen)
      .Field("needShow", &SecretsTrigger::needShow)
      .Field("gameManager", &SecretsTrigger::gameManager)
      .Op("ButtonVisible", &SecretsTrigger::ButtonVisible);
}

}  // namespace game
