#include "barricades/PlankPlace.h"

#include "barricades/PlankManager.h"
#include "platform/core/World.h"

namespace game {

void PlankPlaces::Reflect(platform::Reflector<PlankPlaces>& r) {
  r.Field("plankPlace", &PlankPlaces::plankPlace).Field("onPlace", &PlankPlaces::onPlace);
}

void PlankPlace::CheckPlank() {
  hasPlank = false;
  for (const PlankPlaces& slot : plankPlaces)
    if (slot.onPlace) hasPlank = true;
}

PlankManager* PlankPlace::CheckPlankForDamage() const {
  if (placeIndex < 0) return nullptr;
  for (PlankManager* plank : platform::World::Current().FindObjectsOfType<PlankManager>())
    if (plank->indexPlace == placeIndex && plank->onPlace) return plank;
  return nullptr;
}

void PlankPlace::Reflect(platform::Reflector<PlankPlace>& r) {
  r.Field("placeIndex", &PlankPlace::placeIndex)
      .Field("plankPlaces", &PlankPlace::plankPlaces)
      .Field("hasPlank", &PlankPlace::hasPlank)
      .Field("needShow", &PlankPlace::needShow)
      .Op("CheckPlank", &PlankPlace::CheckPlank);
}

}  // namespace game
