/*
 * Chooses the sound backend once, at construction, then on each present passes it the listener's
 * pose before the sources sync their voices.
 */
#include "platform/audio/AudioSystem.h"

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace platform {

AudioSystem::AudioSystem(World& world, AudioOutput output) : world_(world) {
  if (output == AudioOutput::Device) {
    backend_ = CreateOpenAlBackend();
    if (!backend_) Log::Info("audio: no sound device opened; sounds are silent");
  }
  // Covers both Silent output and a device that didn't open, since later calls use backend_
  // unchecked.
  if (!backend_) backend_ = CreateSilentBackend();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::OnPresent() {
  // With nothing to hear, the searches through the world are skipped.
  if (backend_->IsSilent()) return;
  if (AudioListener* listener = world_.FindObjectOfType<AudioListener>()) {
    const Transform& t = listener->transform();
    backend_->SetListener(t.position(), t.forward(), t.up(), masterVolume);
  }
  for (AudioSource* source : world_.FindObjectsOfType<AudioSource>()) source->SyncVoices();
}

}  // namespace platform
