/*
 * Turns a held nail button into a plank that flies to an empty slot and is nailed there. The
 * trigger callbacks set needPlacing through ButtonVisible, and OnUpdate acts on it: the first held
 * frame launches a plank, later ones move it, and a release or a hidden button discards it. A slot
 * counts as taken only from the landing on, and PlankManager frees it again when the plank breaks.
 * Between flights index is -1, which StartPlank relies on to tell a full place from a free one.
 */
#include "barricades/PlankPlace.h"

#include "barricades/PlankManager.h"
#include "barricades/PlayerPlanks.h"
#include "gameplay/GameplayManager.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

void PlankPlaces::Reflect(Reflector<PlankPlaces>& r) {
  r.Field("plankPlace", &PlankPlaces::plankPlace).Field("onPlace", &PlankPlaces::onPlace);
}

// Fills only the references that are still empty, so it can run at each enabling. The canvas group
// is taken from the nail button, which therefore has to be looked up first.
void PlankPlace::FindCollaborators() {
  World& world = World::Current();
  if (!player) player = world.FindWithTag("Player");
  if (!nailButton) nailButton = world.FindIncludingInactive(NailButtonName);
  if (!nailButtonCanvas && nailButton) nailButtonCanvas = nailButton->GetComponent<CanvasGroup>();
  if (!gameManager) gameManager = GameplayManager::instantiate.Get() ? GameplayManager::instantiate.Get()
                                                                      : world.FindObjectOfType<GameplayManager>();
  if (!playerPlanks) playerPlanks = world.FindObjectOfType<PlayerPlanks>();
}

void PlankPlace::OnEnable() { FindCollaborators(); }

// A missing button object or Button component counts as not held.
bool PlankPlace::NailHeld() const {
  GameObject* button = nailButton.Get();
  if (!button) return false;
  const Button* widget = button->GetComponent<Button>();
  return widget && widget->isPressed();
}

void PlankPlace::OnUpdate() {
  if (needPlacing && NailHeld()) {
    if (!placing) {
      StartPlank();
    } else {
      FlyPlank();
    }
    return;
  }
  // Reached when the button is released or when leaving the volume has cleared needPlacing.
  if (placing) AbandonPlank();
}

void PlankPlace::StartPlank() {
  // Leaves index at -1 when no slot is empty, which is how the next test detects a full place.
  CheckNeedPlank();
  if (index < 0) {
    needShow = false;  // every slot is taken: the next stay hides the button
    return;
  }
  PlayerPlanks* kinds = playerPlanks.Get();
  GameObject* from = player.Get();
  GameObject* slot = plankPlaces[static_cast<size_t>(index)].plankPlace.Get();
  plankObject = kinds ? kinds->GetCurrentPlank() : nullptr;
  // Without a template, player or slot object nothing is launched, and index is reset so that the
  // next held frame starts afresh.
  if (!plankObject || !from || !slot) {
    index = -1;
    return;
  }
  // Half a turn about the vertical axis: the plank leaves the player face on.
  GameObject& flying = Instantiate(*plankObject, from->transform().position(), Quaternion{0, 1, 0, 0});
  // The plank carries both numbers so that, when it breaks, it can find this place and free the
  // right slot.
  if (PlankManager* manager = flying.GetComponent<PlankManager>()) {
    manager->indexPlank = index;
    manager->indexPlace = placeIndex;
  }
  plank = flying;
  transformPlankPlace = slot;
  placing = true;
  needShow = true;
  if (GameplayManager* manager = gameManager.Get(); manager && manager->isTutorial && manager->tutorialStage == 3)
    manager->NextTutorialStage();
}

void PlankPlace::FlyPlank() {
  GameObject* flying = plank.Get();
  GameObject* slot = transformPlankPlace.Get();
  if (!flying || !slot) {
    AbandonPlank();
    return;
  }
  Transform& t = flying->transform();
  const Vector3 target = slot->transform().position();
  const Quaternion targetRotation = slot->transform().rotation();
  // At 0.02 s per frame the step is 0.08, so a plank 2 units away is 1.84 away after one frame.
  // The way left shrinks by a fraction and never quite reaches zero, hence the landing distance
  // and the snap to the exact pose below.
  const float step = FlightSpeed * Time::deltaTime();
  t.SetPositionAndRotation(Vector3::Lerp(t.position(), target, step),
                           Quaternion::Slerp(t.rotation(), targetRotation, step));
  if (Vector3::Distance(t.position(), target) >= LandingDistance) return;

  if (GameObject* smoke = smokeTemplate.Get()) Instantiate(*smoke, t.position(), t.rotation());
  t.SetPositionAndRotation(target, targetRotation);
  if (Collider* collider = flying->GetComponent<Collider>()) collider->SetEnabled(true);
  if (PlankManager* manager = flying->GetComponent<PlankManager>()) manager->onPlace = true;
  // Only now is the slot taken; an abandoned flight has nothing to free.
  plankPlaces[static_cast<size_t>(index)].onPlace = true;
  // Drops the reference without destroying the plank, which now stays in the scene on its own.
  plank = nullptr;
  placing = false;
  index = -1;
}

void PlankPlace::AbandonPlank() {
  if (GameObject* flying = plank.Get()) World::Current().Destroy(*flying);
  plank = nullptr;
  placing = false;
  needShow = true;
  index = -1;
}

void PlankPlace::OnTriggerStay(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (GameplayManager* manager = gameManager.Get(); manager && manager->isTutorial && manager->tutorialStage == 2)
    manager->NextTutorialStage();
  // Repeated on every stay callback, so a change of needShow reaches the button while the player
  // stands still.
  ButtonVisible(needShow);
}

void PlankPlace::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  ButtonVisible(false);
}

void PlankPlace::ButtonVisible(bool isVisible) {
  needPlacing = isVisible;
  if (CanvasGroup* group = nailButtonCanvas.Get()) {
    group->SetAlpha(isVisible ? 1.0f : 0.0f);
    group->interactable = isVisible;
    group->blocksRaycasts = isVisible;
  }
}

void PlankPlace::CheckNeedPlank() {
  for (size_t i = 0; i < plankPlaces.size(); ++i) {
    if (!plankPlaces[i].onPlace) {
      index = static_cast<int>(i);
      return;
    }
  }
}

// hasPlank is a snapshot: nailing or breaking a plank does not change it until this runs again.
void PlankPlace::CheckPlank() {
  hasPlank = false;
  for (const PlankPlaces& slot : plankPlaces)
    if (slot.onPlace) hasPlank = true;
}

PlankManager* PlankPlace::CheckPlankForDamage() const {
  // Planks start with indexPlace -1, so a place without a number would otherwise match planks that
  // belong nowhere.
  if (placeIndex < 0) return nullptr;
  for (PlankManager* candidate : World::Current().FindObjectsOfType<PlankManager>())
    if (candidate->indexPlace == placeIndex && candidate->onPlace) return candidate;
  return nullptr;
}

void PlankPlace::Reflect(Reflector<PlankPlace>& r) {
  r.Field("placeIndex", &PlankPlace::placeIndex)
      .Field("plankPlaces", &PlankPlace::plankPlaces)
      .Field("placing", &PlankPlace::placing)
      .Field("needPlacing", &PlankPlace::needPlacing)
      .Field("hasPlank", &PlankPlace::hasPlank)
      .Field("needShow", &PlankPlace::needShow)
      .Field("index", &PlankPlace::index)
      .Field("plank", &PlankPlace::plank)
      .Op("CheckPlank", &PlankPlace::CheckPlank)
      .Op("ButtonVisible", &PlankPlace::ButtonVisible);
}

}  // namespace game
