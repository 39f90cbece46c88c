#pragma once
// The audio facility of a world: picks a backend, places the listener and keeps
// the device's voices in step with the sources. Add it once:
//   world.AddSystem(std::make_unique<AudioSystem>(world));          // a device if one opens
//   world.AddSystem(std::make_unique<AudioSystem>(world, AudioOutput::Silent));  // headless
// Without an AudioSystem sources still keep their timing; nothing sounds.

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/World.h"

namespace platform {

enum class AudioOutput {
  Device,  // OpenAL Soft on the default device; silent when none opens
  Silent,
};

class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(World& world, AudioOutput output = AudioOutput::Device);
  /// A backend of the caller's (tests listen to what reaches the device).
  AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  /// True when nothing reaches a device (headless, no sound card).
  bool IsSilent() const { return backend_->IsSilent(); }
  AudioBackend& backend() { return *backend_; }

  /// Volume of everything, 0..1, on top of the player's volumes.
  float masterVolume = 1.0f;

  /// While quiet (the window lost focus, the page is hidden) nothing sounds,
  /// music included; playback goes on silently.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }
  /// The gain of a voice of the music channel or of any other sound now.
  float ChannelGain(bool music) const;

  /// Places the listener and updates every source's voices (after drawing).
  void OnPresent() override;

 private:
  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  bool quiet_ = false;
};

}  // namespace platform
