/*
 * Builds the night sounds of the house and runs the randomly timed ones. BuildAmbience sets up the
 * looping wind, two AmbientSounds objects and the lamp hums, then calls BuildMusic. From then on
 * each AmbientSounds counts `nextIn` down per frame, and PlayNow draws the next wait, a clip and a
 * volume through Uniform. These draws share `seed`, so adding or removing one shifts those that
 * follow.
 */
#include "content/house/Ambience.h"

#include <algorithm>

#include "content/house/FlickerLight.h"
#include "localization/MusicScript.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace content {

using namespace platform;

// Shifts and XORs step `seed` to its next value; zero would stay zero for good, which is why
// OnStart replaces it with 1. The low 24 bits are then scaled so that both ends can come up: 0
// gives `low`, 0xffffff gives `high`.
float AmbientSounds::Uniform(float low, float high) {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return low + (high - low) * static_cast<float>(seed & 0xffffffu) / static_cast<float>(0xffffffu);
}

void AmbientSounds::OnStart() {
  if (seed == 0) seed = 1;
  // The first sound comes soon, not a whole interval after the scene starts.
  nextIn = Uniform(1.0f, std::max(1.0f, minInterval));
}

void AmbientSounds::OnUpdate() {
  nextIn -= Time::deltaTime();
  if (nextIn <= 0) PlayNow();
}

void AmbientSounds::PlayNow() {
  // The wait is drawn before the early returns; otherwise, with no clips or no source, `nextIn`
  // would stay at or below 0 and OnUpdate would call this again each frame. A maxInterval below
  // minInterval counts as minInterval.
  nextIn = Uniform(minInterval, std::max(minInterval, maxInterval));
  if (clipNames.empty()) return;
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) return;
  // Uniform can return exactly 1, which for two clips gives index 2; the min brings it back to 1.
  // The empty check above keeps size() - 1 from wrapping.
  const auto pick = std::min(clipNames.size() - 1, static_cast<size_t>(Uniform(0, 1) * float(clipNames.size())));
  if (auto clip = LoadClip(clipNames[pick])) {
    source->PlayOneShot(clip, Uniform(minVolume, std::max(minVolume, maxVolume)));
    ++played;
  }
}

void AmbientSounds::Reflect(Reflector<AmbientSounds>& r) {
  r.Field("clipNames", &AmbientSounds::clipNames)
      .Field("minInterval", &AmbientSounds::minInterval)
      .Field("maxInterval", &AmbientSounds::maxInterval)
      .Field("minVolume", &AmbientSounds::minVolume)
      .Field("maxVolume", &AmbientSounds::maxVolume)
      .Field("nextIn", &AmbientSounds::nextIn)
      .Field("played", &AmbientSounds::played)
      .Field("seed", &AmbientSounds::seed)
      .Op("PlayNow", &AmbientSounds::PlayNow);
}

void BuildAmbience(World& world) {
  GameObject& ambience = world.CreateObject("Ambience");
  AudioSource& wind = ambience.AddComponent<AudioSource>();
  wind.clip = LoadClip("night_wind_loop");
  wind.loop = true;
  wind.playOnAwake = true;
  wind.volume = 0.3f;

  auto oneShots = [&](const char* name, std::vector<std::string> clips, float minInterval, float maxInterval,
                      float minVolume, float maxVolume, uint32_t seed) {
    GameObject& o = world.CreateObject(name, &ambience);
    o.AddComponent<AudioSource>();
    AmbientSounds& sounds = o.AddComponent<AmbientSounds>();
    sounds.clipNames = std::move(clips);
    sounds.minInterval = minInterval;
    sounds.maxInterval = maxInterval;
    sounds.minVolume = minVolume;
    sounds.maxVolume = maxVolume;
    sounds.seed = seed;
  };
  oneShots("Creaks", {"house_creak_1", "house_creak_2"}, 9, 22, 0.25f, 0.5f, 0x9e3779b9u);
  oneShots("DistantMoans", {"distant_moan_1", "distant_moan_2"}, 7, 18, 0.2f, 0.4f, 0x85ebca6bu);

  // Failing bulbs hum where they hang; the hum follows the flicker.
  std::vector<GameObject*> lamps;
  world.VisitScene([&](GameObject& o) {
    if (o.GetComponent<FlickerLight>()) lamps.push_back(&o);
    return true;
  });
  // Sources are added only after the walk, so the objects do not change while the scene is being
  // visited.
  for (GameObject* lamp : lamps) {
    // A lamp that already has a source keeps its clip, though FlickerLight still drives that
    // source's volume.
    if (lamp->GetComponent<AudioSource>()) continue;
    AudioSource& hum = lamp->AddComponent<AudioSource>();
    hum.clip = LoadClip("lamp_buzz_loop");
    hum.loop = true;
    hum.playOnAwake = true;
    hum.spatialBlend = 1;
    hum.minDistance = 0.5f;
    hum.maxDistance = 7;
    hum.volume = lamp->GetComponent<FlickerLight>()->humVolume;
  }

  BuildMusic(world);
}

void BuildMusic(World& world) {
  // A second carrier would remove itself at creation: make none.
  if (game::MusicScript::Current()) return;
  GameObject& music = world.CreateObject("Music");
  AudioSource& loop = music.AddComponent<AudioSource>();
  loop.clip = LoadClip("music_loop");
  loop.loop = true;
  loop.playOnAwake = true;
  loop.volume = 0.5f;
  loop.music = true;
  music.AddComponent<game::MusicScript>();
}

}  // namespace content
