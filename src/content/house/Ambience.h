#pragma once
// The sound of the house at night: a wind that never stops outside, boards
// that creak now and then, zombies moaning far off in the yard, the hum of
// the failing bulbs, and the music loop (one copy, which outlives scene loads).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class World;
}

namespace content {

/// Plays one of its clips (built-in synthesiser names) on the object's audio
/// source at random intervals, at a random volume within its band.
class AmbientSounds : public platform::Component {
  SKORRIN_COMPONENT(AmbientSounds)
 public:
  std::vector<std::string> clipNames;
  float minInterval = 6;  // seconds between two sounds
  float maxInterval = 15;
  float minVolume = 0.3f;
  float maxVolume = 0.6f;
  float nextIn = 0;  // seconds to the next sound
  int played = 0;    // sounds so far
  uint32_t seed = 1; // its own sequence, so the night never shifts the game's random draws

  void OnStart() override;
  void OnUpdate() override;
  /// Plays a sound now and draws the next interval.
  void PlayNow();

  static void Reflect(platform::Reflector<AmbientSounds>& r);

 private:
  float Uniform(float low, float high);
};

/// "Ambience" (the wind loop, with "Creaks" and "DistantMoans" under it), a
/// positional hum on every flickering lamp, and the "Music" carrier unless
/// one already plays from an earlier scene.
void BuildAmbience(platform::World& world);

/// The "Music" object with the looping music and its `MusicScript`, unless
/// one already plays from an earlier scene (the menu's and the game's are one).
void BuildMusic(platform::World& world);

}  // namespace content
