#pragma once
// The background-music carrier: the music plays from the audio source on the
// same object and goes on across scene loads until StopMusic. Only the first
// carrier of a run stays; a later one (the menu visited again) removes its
// object, so the music never doubles.

#include "platform/core/Component.h"

namespace game {

class MusicScript : public platform::Component {
  SKORRIN_COMPONENT(MusicScript)
 public:
  /// The carrier that plays (null when none).
  static MusicScript* Current();

  void OnCreate() override;
  void OnDestroy() override;
  /// Destroys the music object, which ends the music.
  void StopMusic();

  static void Reflect(platform::Reflector<MusicScript>& r);

 private:
  static inline platform::Ref<MusicScript> current_;
};

}  // namespace game
