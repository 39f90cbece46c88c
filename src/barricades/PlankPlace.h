#pragma once
// A barricade place: a fixed list of slots, each holding at most one nailed
// plank. Zombies held at the place ask it whether any plank is nailed and
// which plank to hammer.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace game {

class PlankManager;

/// One slot of a place: where a nailed plank sits, and whether one does.
struct PlankPlaces {
  platform::Ref<platform::GameObject> plankPlace;
  bool onPlace = false;
  static void Reflect(platform::Reflector<PlankPlaces>& r);
};

class PlankPlace : public platform::Component {
  SKORRIN_COMPONENT(PlankPlace)
 public:
  int placeIndex = -1;  // unique in the scene; planks name their place by it
  std::vector<PlankPlaces> plankPlaces;
  bool hasPlank = false;  // some slot holds a plank; refreshed by CheckPlank
  bool needShow = true;

  /// hasPlank = some slot is taken.
  void CheckPlank();
  /// The first nailed plank of the scene that belongs to this place, or null.
  PlankManager* CheckPlankForDamage() const;

  static void Reflect(platform::Reflector<PlankPlace>& r);
};

}  // namespace game
