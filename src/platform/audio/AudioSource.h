#pragma once
// A sound emitter on a scene object.
//
// Timing is kept in game time by the source itself, whichever backend sounds
// it: after Play, `isPlaying()` is true for the clip's length divided by the
// pitch in scaled seconds (for ever while `loop` is set), then false. A pitch
// change takes effect from that moment. Play restarts a playing source; Pause
// freezes the position; Stop rewinds. PlayOneShot sounds a clip over whatever
// plays and never counts for `isPlaying`; Stop silences those too.
// Deactivating the object or disabling the component stops the source.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class AudioBackend;
struct VoiceParams;

class AudioSource : public Component {
  SKORRIN_COMPONENT(AudioSource)
 public:
  // Copies keep the clip, settings and pitch, not the playback.

  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;  // plays each time it becomes enabled on an active object
  /// 0: heard at the listener at full volume; 1: placed in the world, fading with distance.
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;   // metres of full volume
  float maxDistance = 50.0f;  // metres beyond which it fades no further
  /// On the music channel (the player's music volume) rather than the effects'.
  bool music = false;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  bool isPaused() const { return play_.state == State::Paused; }
  /// Seconds into the clip.
  float time() const;

  float pitch() const { return pitch_; }
  /// 0..3; 0 holds the clip where it is.
  void SetPitch(float pitch);

  /// Plays `clip` once at a point in the world: a temporary object with a 3D
  /// source that removes itself when the sound is over (in the current world).
  static void PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 position, float volume = 1.0f);

  /// Engine use: pushes the source's state to its voices (the audio system calls this each frame).
  void SyncVoices();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<AudioSource>& r);

 private:
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    uint32_t voice = 0;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
  };

  int64_t NowTicks() const;
  double Position() const;
  VoiceParams Params(float volumeScale, bool looping) const;
  AudioBackend* Backend() const;
  void StopVoices();
  std::string clipName() const { return clip ? clip->name() : std::string(); }
  void SetClipName(std::string name);

  /// What is sounding now; a copied source starts stopped.
  struct Playback {
    State state = State::Stopped;
    double basePosition = 0.0;  // clip seconds at baseTicks
    int64_t baseTicks = 0;
    uint32_t voice = 0;
    std::vector<OneShot> oneShots;
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
  };

  float pitch_ = 1.0f;
  Playback play_;
};

}  // namespace platform
