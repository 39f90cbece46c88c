/*
 * Connects one world's listener and sources to a sound backend. Both constructors fall back to the
 * silent backend, so OnPresent uses it without a null check, and each OnPresent passes on the
 * listener's pose before the sources sync their voices.
 */
#include "platform/audio/AudioSystem.h"

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/kit/PlayerOptions.h"

namespace platform {

AudioSystem::AudioSystem(World& world, AudioOutput output) : world_(world) {
  if (output == AudioOutput::Device) {
    backend_ = CreateOpenAlBackend();
    if (!backend_) Log::Info("audio: no sound device opened; sounds are silent");
  }
  if (!backend_) backend_ = CreateSilentBackend();
}

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(backend ? std::move(backend) : CreateSilentBackend()) {}

AudioSystem::~AudioSystem() = default;

float AudioSystem::ChannelGain(bool music) const {
  const Loudness loudness = LoudnessFor(PlayerOptions::Current(), quiet_);
  return music ? loudness.music : loudness.effects;
}

void AudioSystem::OnPresent() {
  // Sources keep their own timing, so with a silent backend the searches through the world can be
  // skipped.
  if (backend_->IsSilent()) return;
  if (AudioListener* listener = world_.FindObjectOfType<AudioListener>()) {
    const Transform& t = listener->transform();
    backend_->SetListener(t.position(), t.forward(), t.up(), masterVolume);
  }
  for (AudioSource* source : world_.FindObjectsOfType<AudioSource>()) source->SyncVoices();
}

}  // namespace platform
