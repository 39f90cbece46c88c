#pragma once
// A reverb zone on a listener's object: while enabled, the sounds heard there
// should ring as in a large hall (the flashbang's ringing ears). For now it is
// a flag that the game switches and tests read; the mixers do not yet add the
// echo.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace platform {

class AudioReverbZone : public Component {
  SKORRIN_COMPONENT(AudioReverbZone)
 public:
  float decayTime = 4.0f;  // seconds for the echo to fall silent

  static void Reflect(Reflector<AudioReverbZone>& r) { r.Field("decayTime", &AudioReverbZone::decayTime); }
};

}  // namespace platform
