#pragma once
// A dropped magazine: clinks on every collision and vanishes after `despawnTimer` seconds.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class AudioSource;
}

namespace game {

class MagScript : public platform::Component {
  SKORRIN_COMPONENT(MagScript)
 public:
  float despawnTimer = 30;
  platform::Ref<platform::AudioSource> audioSource;

  void OnStart() override;
  void OnCollisionEnter(platform::Collision& collision) override;

  static void Reflect(platform::Reflector<MagScript>& r);

 private:
  platform::Sequence Despawn();
};

}  // namespace game
