#pragma once
// The door between the audio facility and a sound device. Two backends: OpenAL
// Soft (OpenAlBackend.cpp, the only file that sees OpenAL) and the silent one,
// used when no device opens. Timing never depends on the backend: sources keep
// their own game-time clock, so both behave the same to the game.

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace platform {

/// How a voice sounds. Positions are world space (left-handed, metres).
struct VoiceParams {
  Vector3 position;
  bool spatial = false;  // false: plays at the listener, unattenuated
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  float minDistance = 1.0f;
  float maxDistance = 50.0f;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsSilent() const = 0;
  /// Starts a voice `offsetSeconds` into the clip; 0 when nothing could start.
  virtual uint32_t Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double offsetSeconds) = 0;
  virtual void Update(uint32_t voice, const VoiceParams& params) = 0;
  virtual void SetPaused(uint32_t voice, bool paused) = 0;
  virtual void Stop(uint32_t voice) = 0;
  /// Still sounding (not finished, not stopped, not stolen).
  virtual bool IsActive(uint32_t voice) const = 0;
  virtual void SetListener(Vector3 position, Vector3 forward, Vector3 up, float masterVolume) = 0;
};

/// The silent backend: accepts everything, sounds nothing, starts no voice.
std::unique_ptr<AudioBackend> CreateSilentBackend();
/// OpenAL Soft on the default device, or null when no device opens.
std::unique_ptr<AudioBackend> CreateOpenAlBackend();

}  // namespace platform
