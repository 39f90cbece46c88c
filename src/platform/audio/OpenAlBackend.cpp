// OpenAL Soft behind the audio backend interface. OpenAL is right-handed, the
// engine left-handed: z is mirrored on every position and direction.

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr int VoiceCount = 32;

ALfloat ToAl(float v) { return static_cast<ALfloat>(v); }

class OpenAlBackend final : public AudioBackend {
 public:
  // Takes over both handles; the destructor destroys and closes them. The context is made current
  // before anything else because al* calls act on the current context, so the distance model and
  // the sources would have nowhere to go without it.
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    alcMakeContextCurrent(context_);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    voices_.resize(VoiceCount);
    for (Voice& v : voices_) alGenSources(1, &v.source);
  }

  // Teardown runs in dependency order: OpenAL refuses to delete a buffer still attached to a
  // source, so the sources go first, then the buffers. The context must stay current for both
  // steps, and it is released before being destroyed and its device closed.
  ~OpenAlBackend() override {
    for (Voice& v : voices_) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  bool IsSilent() const override { return false; }

  // Returns the id for later calls, or 0 when nothing was started: null or empty clip, refused
  // buffer, or no voice to spare.
  uint32_t Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double offsetSeconds) override {
    if (!clip || clip->samples().empty()) return 0;
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    Voice* voice = FreeVoice();
    if (!voice) return 0;
    // Ids count upwards and skip 0 when the counter wraps, since 0 marks a free voice. Overwriting
    // the slot's id also cuts off the handle of a sound that had finished there.
    if (++nextId_ == 0) ++nextId_;
    voice->id = nextId_;
    // A source must not be playing or paused when its buffer is changed, hence the stop first.
    // Parameters and offset are set before play so the first audible sample already has them.
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(*voice, params);
    if (offsetSeconds > 0) alSourcef(voice->source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
    alSourcePlay(voice->source);
    return voice->id;
  }

  void Update(uint32_t id, const VoiceParams& params) override {
    if (Voice* voice = Find(id)) Apply(*voice, params);
  }

  void SetPaused(uint32_t id, bool paused) override {
    if (Voice* voice = Find(id)) {
      if (paused) alSourcePause(voice->source);
      else alSourcePlay(voice->source);
    }
  }

  void Stop(uint32_t id) override {
    if (Voice* voice = Find(id)) {
      alSourceStop(voice->source);
      voice->id = 0;
    }
  }

  bool IsActive(uint32_t id) const override {
    for (const Voice& v : voices_) {
      if (v.id != id || id == 0) continue;
      // A sound that ran out leaves its id in the slot, so a matching id alone proves nothing and
      // the source's state decides. Paused counts as active.
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      return state == AL_PLAYING || state == AL_PAUSED;
    }
    return false;
  }

  void SetListener(Vector3 position, Vector3 forward, Vector3 up, float masterVolume) override {
    alListener3f(AL_POSITION, ToAl(position.x), ToAl(position.y), ToAl(-position.z));
    // OpenAL takes forward and up as one array of six. With z mirrored, an engine forward of (0,
    // 0, 1) becomes (0, 0, -1).
    const ALfloat orientation[6] = {ToAl(forward.x), ToAl(forward.y), ToAl(-forward.z), ToAl(up.x), ToAl(up.y), ToAl(-up.z)};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::max(0.0f, masterVolume));
  }

 private:
  struct Voice {
    ALuint source = 0;
    uint32_t id = 0;  // 0: free
  };
  struct BufferEntry {
    ALuint buffer = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps the samples' owner alive as long as the buffer
  };

  // Converts a clip on first use and returns the cached buffer afterwards. The cache key is the
  // clip's address, which stays unique because the entry's shared_ptr stops the clip being freed
  // and its address reused.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.buffer;
    std::vector<ALshort> pcm(clip->samples().size());
    // Clamping comes before scaling so loud samples saturate instead of overflowing 16 bits: 1.5
    // becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16384.
    for (size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<ALshort>(std::lround(std::clamp(clip->samples()[i], -1.0f, 1.0f) * 32767.0f));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                 clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      if (Log::Once("audio-buffer")) Log::Warn("audio: the device refused a sound buffer");
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers_.emplace(clip.get(), BufferEntry{buffer, clip});
    return buffer;
  }

  Voice* FreeVoice() {
    for (Voice& v : voices_) {
      if (v.id == 0) return &v;
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED || state == AL_INITIAL) return &v;
    }
    return nullptr;  // every voice busy: the new sound is dropped
  }

  Voice* Find(uint32_t id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
      if (v.id == id) return &v;
    return nullptr;
  }

  // Sets the full parameter set for both kinds of sound, because a reused source still carries the
  // values of its previous one.
  static void Apply(const Voice& voice, const VoiceParams& p) {
    const ALuint s = voice.source;
    alSourcef(s, AL_GAIN, std::max(0.0f, p.volume));
    alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 3.0f));
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(s, AL_POSITION, ToAl(p.position.x), ToAl(p.position.y), ToAl(-p.position.z));
      // Under the clamped inverse model, gain is reference / (reference + rolloff * (distance -
      // reference)). With minDistance 2 and a distance of 8 that is 2 / (2 + 6) = 0.25. The floor
      // of 0.01 keeps the reference above zero.
      alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
      alSourcef(s, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
      // A relative source at the origin sits on the listener wherever it moves, and zero rolloff
      // removes distance attenuation.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, BufferEntry> buffers_;
  uint32_t nextId_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenAlBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace platform
