#include "content/house/Ambience.h"

#include <algorithm>

#include "content/house/FlickerLight.h"
#include "localization/MusicScript.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace content {

using namespace platform;

void AmbientSounds::OnStart() {
  // The first sound comes soon, not a whole interval after the scene starts.
  nextIn = Random::Range(1.0f, std::max(1.0f, minInterval));
}

void AmbientSounds::OnUpdate() {
  nextIn -= Time::deltaTime();
  if (nextIn <= 0) PlayNow();
}

void AmbientSounds::PlayNow() {
  nextIn = Random::Range(minInterval, std::max(minInterval, maxInterval));
  if (clipNames.empty()) return;
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) return;
  const int pick = Random::Range(0, static_cast<int>(clipNames.size()));
  if (auto clip = LoadClip(clipNames[static_cast<size_t>(pick)])) {
    source->PlayOneShot(clip, Random::Range(minVolume, std::max(minVolume, maxVolume)));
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
                      float minVolume, float maxVolume) {
    GameObject& o = world.CreateObject(name, &ambience);
    o.AddComponent<AudioSource>();
    AmbientSounds& sounds = o.AddComponent<AmbientSounds>();
    sounds.clipNames = std::move(clips);
    sounds.minInterval = minInterval;
    sounds.maxInterval = maxInterval;
    sounds.minVolume = minVolume;
    sounds.maxVolume = maxVolume;
  };
  oneShots("Creaks", {"house_creak_1", "house_creak_2"}, 9, 22, 0.25f, 0.5f);
  oneShots("DistantMoans", {"distant_moan_1", "distant_moan_2"}, 7, 18, 0.2f, 0.4f);

  // Failing bulbs hum where they hang; the hum follows the flicker.
  std::vector<GameObject*> lamps;
  world.VisitScene([&](GameObject& o) {
    if (o.GetComponent<FlickerLight>()) lamps.push_back(&o);
    return true;
  });
  for (GameObject* lamp : lamps) {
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

  // The same carrier as the menu's: a second one removes itself at creation.
  if (game::MusicScript::Current()) return;
  GameObject& music = world.CreateObject("Music");
  AudioSource& loop = music.AddComponent<AudioSource>();
  loop.clip = LoadClip("music_loop");
  loop.loop = true;
  loop.playOnAwake = true;
  loop.volume = 0.5f;
  music.AddComponent<game::MusicScript>();
}

}  // namespace content
