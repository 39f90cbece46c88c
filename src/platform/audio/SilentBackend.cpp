/*
 * Accepts audio calls without producing sound: Start returns 0, the id the OpenAL backend also
 * uses for no voice, and IsActive answers false, so nothing ever appears to be playing.
 */
#include "platform/audio/AudioBackend.h"

namespace platform {

namespace {

class SilentBackend final : public AudioBackend {
 public:
  bool IsSilent() const override { return true; }
  uint32_t Start(const std::shared_ptr<const AudioClip>&, const VoiceParams&, double) override { return 0; }
  void Update(uint32_t, const VoiceParams&) override {}
  void SetPaused(uint32_t, bool) override {}
  void Stop(uint32_t) override {}
  bool IsActive(uint32_t) const override { return false; }
  void SetListener(Vector3, Vector3, Vector3, float) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace platform
