/*
 * Raises a flag when a collider tagged "Player" enters the trigger, and never lowers it itself.
 */
#include "enemies/DirtObject.h"

#include "platform/physics/Collider.h"

namespace game {

void DirtObject::OnTriggerEnter(platform::Collider& other) {
  if (other.CompareTag("Player")) isCollision = true;
}

void DirtObject::Reflect(platform::Reflector<DirtObject>& r) { r.Field("isCollision", &DirtObject::isCollision); }

}  // namespace game
