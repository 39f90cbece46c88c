#include "enemies/PlankZombie.h"

#include "barricades/PlankPlace.h"
#include "enemies/SmartZombieAI.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {

SmartZombieAI* ZombieOf(platform::Collider& other) {
  if (!other.CompareTag("Enemy")) return nullptr;
  // The zombie root may sit under a level root: the nearest behaviour up the tree.
  return other.gameObject().GetComponentInParent<SmartZombieAI>();
}

}  // namespace

void PlankZombie::OnTriggerEnter(platform::Collider& other) {
  SmartZombieAI* zombie = ZombieOf(other);
  if (!zombie) return;
  zombieAI = zombie;
  zombie->plankPlace = plankPlace;
  zombie->needCheckPlank = true;
}

// Every zombie standing in the volume looks at the planks again, not only the last one that
// came in: a plank nailed while several wait outside must hold each of them.
void PlankZombie::OnTriggerStay(platform::Collider& other) {
  SmartZombieAI* zombie = ZombieOf(other);
  if (!zombie) return;
  zombie->plankPlace = plankPlace;
  zombie->needCheckPlank = true;
}

void PlankZombie::OnTriggerExit(platform::Collider& other) {
  SmartZombieAI* zombie = ZombieOf(other);
  if (!zombie) return;
  zombieAI = zombie;
  zombie->needCheckPlank = false;
}

void PlankZombie::Reflect(platform::Reflector<PlankZombie>& r) {
  r.Field("plankPlace", &PlankZombie::plankPlace).Field("zombieAI", &PlankZombie::zombieAI);
}

}  // namespace game
