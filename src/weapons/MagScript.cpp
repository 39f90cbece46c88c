/*
 * Starts a timer that destroys the whole object, not just this component, while each collision
 * restarts the same sound source for as long as the object lives.
 */
#include "weapons/MagScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace game {

void MagScript::OnStart() { StartSequence(Despawn()); }

platform::Sequence MagScript::Despawn() {
  co_await platform::Seconds(despawnTimer);
  platform::Destroy(gameObject());
}

void MagScript::OnCollisionEnter(platform::Collision&) {
  if (platform::AudioSource* clink = audioSource.Get()) clink->Play();
}

void MagScript::Reflect(platform::Reflector<MagScript>& r) {
  r.Field("despawnTimer", &MagScript::despawnTimer).Field("audioSource", &MagScript::audioSource);
}

}  // namespace game
