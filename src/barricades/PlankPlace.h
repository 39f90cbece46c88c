#pragma once
// A barricade place: a trigger volume in front of a window or passage and a
// fixed list of slots, each holding at most one nailed plank. While the
// player stands in the volume the nail button shows; holding it sends a
// plank of the player's current kind flying from the player into the first
// empty slot, where it lands with a puff of smoke. Zombies held at the place
// ask it whether any plank is nailed and which plank to hammer.
//
// Only one plank per place flies at a time; releasing the button (or leaving
// the volume) before it lands destroys it and nails nothing. Lives with the
// game scene; every reference is a Ref and each use is guarded.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
class CanvasGroup;
}  // namespace platform

namespace game {

class GameplayManager;
class PlankManager;
class PlayerPlanks;

/// One slot of a place: where a nailed plank sits, and whether one does.
struct PlankPlaces {
  platform::Ref<platform::GameObject> plankPlace;
  bool onPlace = false;
  static void Reflect(platform::Reflector<PlankPlaces>& r);
};

class PlankPlace : public platform::Component {
  SKORRIN_COMPONENT(PlankPlace)
 public:
  static constexpr const char* NailButtonName = "NailButton";
  /// Fraction of the remaining way a flying plank covers per second.
  static constexpr float FlightSpeed = 4;
  /// Distance to the slot at which a flying plank lands.
  static constexpr float LandingDistance = 0.1f;

  platform::Ref<platform::GameObject> smokeTemplate;  // created where a plank lands
  int placeIndex = -1;  // unique in the scene; planks name their place by it
  std::vector<PlankPlaces> plankPlaces;  // in filling order
  platform::Ref<platform::GameObject> nailButton;  // "NailButton"
  platform::Ref<platform::GameObject> player;      // tagged "Player"
  platform::Ref<platform::GameObject> plank;       // the plank in flight
  platform::Ref<platform::CanvasGroup> nailButtonCanvas;
  platform::Ref<platform::GameObject> transformPlankPlace;  // the slot the plank heads for
  platform::Ref<GameplayManager> gameManager;
  bool placing = false;      // a plank is in flight
  bool needPlacing = false;  // the button is shown by this place; holding it nails here
  bool hasPlank = false;     // some slot holds a plank; refreshed by CheckPlank
  /// May show the button; false after a nail attempt found every slot full.
  bool needShow = true;
  int index = -1;  // slot of the plank in flight, -1 when none
  platform::Ref<platform::GameObject> plankObject;  // template of the last plank's kind
  platform::Ref<PlayerPlanks> playerPlanks;

  void OnEnable() override;
  void OnUpdate() override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  /// needPlacing = isVisible; the button shows, takes touches and blocks
  /// pointer rays exactly when visible.
  void ButtonVisible(bool isVisible);
  /// index = the first empty slot; unchanged when every slot is taken.
  void CheckNeedPlank();
  /// hasPlank = some slot is taken.
  void CheckPlank();
  /// The first nailed plank of the scene that belongs to this place, or null.
  PlankManager* CheckPlankForDamage() const;
  /// The nail button is held down right now.
  bool NailHeld() const;

  static void Reflect(platform::Reflector<PlankPlace>& r);

 private:
  void FindCollaborators();
  void StartPlank();
  void FlyPlank();
  void AbandonPlank();
};

}  // namespace game
