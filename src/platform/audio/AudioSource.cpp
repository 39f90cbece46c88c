#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), volume(other.volume), loop(other.loop), mute(other.mute),
      playOnAwake(other.playOnAwake), spatialBlend(other.spatialBlend), minDistance(other.minDistance),
      maxDistance(other.maxDistance), pitch_(other.pitch_) {}

int64_t AudioSource::NowTicks() const { return gameObject().world().clock().timeTicks; }

double AudioSource::Position() const {
  if (state_ != State::Playing) return basePosition_;
  return basePosition_ + Time::TicksToSeconds(NowTicks() - baseTicks_) * static_cast<double>(pitch_);
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !clip) return false;
  return loop ? clip->length() > 0.0f : Position() < static_cast<double>(clip->length());
}

float AudioSource::time() const {
  if (!clip) return 0.0f;
  const double length = clip->length();
  const double position = Position();
  if (length <= 0.0) return 0.0f;
  return static_cast<float>(loop ? std::fmod(position, length) : std::min(position, length));
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isfinite(pitch)) return;
  if (state_ == State::Playing) {
    // Re-base the clock so the new rate counts only from now.
    basePosition_ = Position();
    baseTicks_ = NowTicks();
  }
  pitch_ = std::clamp(pitch, 0.0f, 3.0f);
  if (AudioBackend* backend = Backend(); backend && voice_) backend->Update(voice_, Params(1.0f, loop));
}

AudioBackend* AudioSource::Backend() const {
  AudioSystem* system = gameObject().world().GetSystem<AudioSystem>();
  if (!system || system->IsSilent()) return nullptr;
  return &system->backend();
}

VoiceParams AudioSource::Params(float volumeScale, bool looping) const {
  VoiceParams p;
  p.position = transform().position();
  p.spatial = spatialBlend >= 0.5f;
  p.volume = mute ? 0.0f : Mathf::Clamp01(volume) * std::max(0.0f, volumeScale);
  p.pitch = pitch_;
  p.loop = looping;
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::StopVoices() {
  AudioBackend* backend = Backend();
  if (backend) {
    if (voice_) backend->Stop(voice_);
    for (const OneShot& shot : oneShots_) backend->Stop(shot.voice);
  }
  voice_ = 0;
  oneShots_.clear();
}

void AudioSource::Play() {
  if (!clip) return;
  if (!IsActiveAndEnabled()) return;  // a source on an inactive object stays silent
  AudioBackend* backend = Backend();
  if (backend && voice_) backend->Stop(voice_);
  voice_ = 0;
  state_ = State::Playing;
  basePosition_ = 0.0;
  baseTicks_ = NowTicks();
  if (backend) voice_ = backend->Start(clip, Params(1.0f, loop), 0.0);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  basePosition_ = 0.0;
  StopVoices();
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  basePosition_ = Position();
  state_ = State::Paused;
  if (AudioBackend* backend = Backend(); backend && voice_) backend->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  baseTicks_ = NowTicks();
  if (AudioBackend* backend = Backend(); backend && voice_) backend->SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !IsActiveAndEnabled()) return;
  AudioBackend* backend = Backend();
  if (!backend) return;
  if (uint32_t voice = backend->Start(oneShot, Params(volumeScale, false), 0.0))
    oneShots_.push_back({voice, oneShot, volumeScale});
}

void AudioSource::SyncVoices() {
  AudioBackend* backend = Backend();
  if (!backend) return;
  if (voice_) {
    // Game time decides when a sound is over, so that both backends agree.
    if (!isPlaying() && state_ != State::Paused) {
      backend->Stop(voice_);
      voice_ = 0;
    } else {
      backend->Update(voice_, Params(1.0f, loop));
    }
  }
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !backend->IsActive(shot.voice); });
  for (const OneShot& shot : oneShots_) backend->Update(shot.voice, Params(shot.volumeScale, false));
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
  world.Destroy(object, clip->length());
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { StopVoices(); }

void AudioSource::SetClipName(std::string name) {
  clip = name.empty() ? nullptr : LoadClip(name);
}

void AudioSource::Reflect(Reflector<AudioSource>& r) {
  r.Property("clip", &AudioSource::clipName, &AudioSource::SetClipName)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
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
