/*
 * Plays a clip on an object by keeping its own position in game time and, where a sounding backend
 * exists, driving one main voice and a list of one-shot voices. The position is a base plus the
 * game time elapsed since a base tick, scaled by pitch; playing, pausing, resuming and changing
 * pitch each rewrite that pair. Whether a sound is over is worked out from this clock, so it still
 * advances when no voice could start. SyncVoices then carries the object's current place and
 * settings to the voices and lets go of those that have ended.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

int64_t AudioSource::NowTicks() const { return gameObject().world().clock().timeTicks; }

// The result is neither wrapped nor clamped: it runs past the clip's length for loops and finished
// sounds alike, and callers deal with that.
double AudioSource::Position() const {
  if (play_.state != State::Playing) return play_.basePosition;
  return play_.basePosition + Time::TicksToSeconds(NowTicks() - play_.baseTicks) * static_cast<double>(pitch_);
}

bool AudioSource::isPlaying() const {
  // The state stays Playing after a clip runs out, so the end has to be found by comparing
  // position with length.
  if (play_.state != State::Playing || !clip) return false;
  return loop ? clip->length() > 0.0f : Position() < static_cast<double>(clip->length());
}

float AudioSource::time() const {
  if (!clip) return 0.0f;
  const double length = clip->length();
  const double position = Position();
  if (length <= 0.0) return 0.0f;
  // A loop 2.5 seconds into a 1 second clip reports 0.5; without looping it reports 1.
  return static_cast<float>(loop ? std::fmod(position, length) : std::min(position, length));
}

void AudioSource::SetPitch(float pitch) {
  // Clamping would let a NaN through, and it would then spoil every later position.
  if (!std::isfinite(pitch)) return;
  if (play_.state == State::Playing) {
    // Re-base the clock so the new rate counts only from now.
    play_.basePosition = Position();
    // After 2 seconds at pitch 1, a change to 2 gives position 2 + 3 * 2 = 8 three seconds later;
    // without the new base it would give 10.
    play_.baseTicks = NowTicks();
  }
  pitch_ = std::clamp(pitch, 0.0f, 3.0f);
  if (AudioBackend* backend = Backend(); backend && play_.voice) backend->Update(play_.voice, Params(1.0f, loop));
}

AudioBackend* AudioSource::Backend() const {
  AudioSystem* system = gameObject().world().GetSystem<AudioSystem>();
  // Null covers both a missing system and a silent one, so callers skip voice work while the clock
  // carries on.
  if (!system || system->IsSilent()) return nullptr;
  return &system->backend();
}

VoiceParams AudioSource::Params(float volumeScale, bool looping) const {
  VoiceParams p;
  p.position = transform().position();
  p.spatial = spatialBlend >= 0.5f;
  // Only the source's own volume is capped at 1: volume 0.5 with scale 3 gives 1.5 before the
  // channel gain.
  p.volume = mute ? 0.0f : Mathf::Clamp01(volume) * std::max(0.0f, volumeScale);
  if (const AudioSystem* system = gameObject().world().GetSystem<AudioSystem>()) p.volume *= system->ChannelGain(music);
  p.pitch = pitch_;
  p.loop = looping;
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::StopVoices() {
  AudioBackend* backend = Backend();
  if (backend) {
    if (play_.voice) backend->Stop(play_.voice);
    for (const OneShot& shot : play_.oneShots) backend->Stop(shot.voice);
  }
  play_.voice = 0;
  play_.oneShots.clear();
}

void AudioSource::Play() {
  if (!clip) return;
  if (!IsActiveAndEnabled()) return;  // a source on an inactive object stays silent
  AudioBackend* backend = Backend();
  // Restarting replaces the main voice only; one-shots already sounding ring on.
  if (backend && play_.voice) backend->Stop(play_.voice);
  play_.voice = 0;
  play_.state = State::Playing;
  play_.basePosition = 0.0;
  play_.baseTicks = NowTicks();
  if (backend) play_.voice = backend->Start(clip, Params(1.0f, loop), 0.0);
}

void AudioSource::Stop() {
  play_.state = State::Stopped;
  play_.basePosition = 0.0;
  StopVoices();
}

void AudioSource::Pause() {
  if (play_.state != State::Playing) return;
  // The position must be taken before the state changes, because outside Playing it returns just
  // the stored base.
  play_.basePosition = Position();
  play_.state = State::Paused;
  if (AudioBackend* backend = Backend(); backend && play_.voice) backend->SetPaused(play_.voice, true);
}

void AudioSource::UnPause() {
  if (play_.state != State::Paused) return;
  play_.state = State::Playing;
  // A fresh base tick keeps the paused time out of the position.
  play_.baseTicks = NowTicks();
  if (AudioBackend* backend = Backend(); backend && play_.voice) backend->SetPaused(play_.voice, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !IsActiveAndEnabled()) return;
  AudioBackend* backend = Backend();
  if (!backend) return;
  if (uint32_t voice = backend->Start(oneShot, Params(volumeScale, false), 0.0))
    play_.oneShots.push_back({voice, oneShot, volumeScale});
}

void AudioSource::SyncVoices() {
  AudioBackend* backend = Backend();
  if (!backend) return;
  if (play_.voice) {
    // Game time decides when a sound is over, so that both backends agree.
    if (!isPlaying() && play_.state != State::Paused) {
      backend->Stop(play_.voice);
      play_.voice = 0;
    } else {
      backend->Update(play_.voice, Params(1.0f, loop));
    }
  }
  // Ended one-shots go first, so the loop below updates active voices only.
  std::erase_if(play_.oneShots, [&](const OneShot& shot) { return !backend->IsActive(shot.voice); });
  for (const OneShot& shot : play_.oneShots) backend->Update(shot.voice, Params(shot.volumeScale, false));
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 position, float volume) {
  if (!clip || !World::HasCurrent()) return;
  World& world = World::Current();
  GameObject& object = world.CreateObject("One shot audio");
  object.transform().SetPosition(position);
  AudioSource& source = object.AddComponent<AudioSource>();
  source.clip = clip;
  source.spatialBlend = 1.0f;
  source.volume = volume;
  source.Play();
  // The temporary object lives for the clip's length at pitch 1, then goes together with its
  // source.
  world.Destroy(object, clip->length());
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// Disabling rewinds too, so enabling again starts from the beginning, and only with playOnAwake.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { StopVoices(); }

void AudioSource::SetClipName(std::string name) {
  clip = name.empty() ? nullptr : LoadClip(name);
}

void AudioSource::Reflect(Reflector<AudioSource>& r) {
  // Clip and pitch go through their setters, so a pitch set by name is still clamped and re-bases
  // the clock.
  r.Property("clip", &AudioSource::clipName, &AudioSource::SetClipName)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("music", &AudioSource::music)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Property("time", &AudioSource::time)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause);
}

}  // namespace platform
