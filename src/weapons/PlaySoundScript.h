#pragma once
// Sounds for animations and interface events: a one-shot of `soundClip` at
// the main camera's position, not attached to any object.
// PlaySoundLoop plays when its PlayLoopSound operation is called (an
// animation event or a button); PlaySoundScript plays whenever a state of
// the Animator on its object whose name is `stateName` is entered (any state
// when `stateName` is empty).

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace platform {
class AudioClip;
}

namespace game {

void PlayClipAtMainCamera(const std::shared_ptr<const platform::AudioClip>& clip);

class PlaySoundLoop : public platform::Component {
  SKORRIN_COMPONENT(PlaySoundLoop)
 public:
  std::shared_ptr<const platform::AudioClip> soundClip;
  void PlayLoopSound() { PlayClipAtMainCamera(soundClip); }
  static void Reflect(platform::Reflector<PlaySoundLoop>& r) { r.Op("PlayLoopSound", &PlaySoundLoop::PlayLoopSound); }
};

class PlaySoundScript : public platform::Component {
  SKORRIN_COMPONENT(PlaySoundScript)
 public:
  std::shared_ptr<const platform::AudioClip> soundClip;
  std::string stateName;
  /// Counted for the console and tests: states entered with a clip set.
  int playCount = 0;
  void OnCreate() override;
  static void Reflect(platform::Reflector<PlaySoundScript>& r) {
    r.Field("stateName", &PlaySoundScript::stateName).Field("playCount", &PlaySoundScript::playCount);
  }
};

}  // namespace game
