/*
 * Exercises audio sources by counting frames of 1/60 s: a clip of known length must end after a
 * known number of frames. The fixture supplies a world with a silent output and one speaker
 * object, and its tests cover playing, pausing, copying and one-shots. Other tests repeat the
 * timing on an OpenAL Soft device, examine the generated clips sample by sample, and use a
 * recording backend to read the volume each voice is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/TestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/kit/PlayerOptions.h"

using namespace platform;

namespace {

// At 1000 samples a second, 0.5 s becomes 500 samples of the constant value 0.1.
std::shared_ptr<const AudioClip> ClipOfSeconds(double seconds) {
  return std::make_shared<AudioClip>("test", 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
}

// The world owns the object and its source; the two pointers only borrow them.
struct AudioTest : ::testing::Test {
  World world;
  GameObject* object = nullptr;
  AudioSource* source = nullptr;

  void SetUp() override {
    world.AddSystem(std::make_unique<AudioSystem>(world, AudioOutput::Silent));
    object = &world.CreateObject("Speaker");
    source = &object->AddComponent<AudioSource>();
    source->clip = ClipOfSeconds(1.0);
  }
  /// Frames of 1/60 s until the source stops (at most `limit`).
  int FramesPlaying(int limit = 1000) {
    // The source is asked before each frame, so the frame in which the sound ends is counted too:
    // a 1 s clip at pitch 1 gives 60. The limit keeps a source that never stops from hanging the
    // test.
    int frames = 0;
    while (source->isPlaying() && frames < limit) {
      world.RunFrame(1.0 / 60.0);
      ++frames;
    }
    return frames;
  }
};

TEST_F(AudioTest, SilentSourcePlaysForTheClipLengthOverThePitch) {
  struct Case {
    float pitch;
    int frames;
  };
  // Frames are 60 times the 1 s length over the pitch: 60/2 = 30 and 60/0.5 = 120.
  for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}}) {
    source->SetPitch(c.pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(FramesPlaying(), c.frames) << "pitch " << c.pitch;
  }
  // A pitch change counts from that moment: half the clip at 1, the rest at 2.
  source->SetPitch(1.0f);
  source->Play();
  // Thirty frames at pitch 1 use up 0.5 s of the clip. The other 0.5 s takes 0.25 s at pitch 2,
  // which is 15 frames. If the new pitch also applied to the time already played, nothing would be
  // left.
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60.0);
  source->SetPitch(2.0f);
  EXPECT_EQ(FramesPlaying(), 15);
}

TEST_F(AudioTest, PlayOneShotDoesNotCountForIsPlaying) {
  // One-shots sound beside the source's own clip, and isPlaying reports on that clip alone.
  source->PlayOneShot(ClipOfSeconds(2.0));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->PlayOneShot(ClipOfSeconds(5.0));
  EXPECT_EQ(FramesPlaying(), 60) << "the long one-shot does not extend the source";
  // A null clip has to be accepted and start nothing.
  source->PlayOneShot(nullptr);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayRestartsStopRewindsPauseHoldsAndGameTimeRules) {
  source->Play();
  // After 45 frames only 15 of the clip remain, so the count of 60 below cannot come from the
  // first playback running on.
  for (int i = 0; i < 45; ++i) world.RunFrame(1.0 / 60.0);
  source->Play();  // restart while playing: a full length again
  EXPECT_EQ(FramesPlaying(), 60);

  source->Play();
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60.0);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // A hundred frames would be plenty to finish the remaining half second, so a position still at
  // 0.5 shows that the pause held it. UnPause then plays the 30 frames that are left.
  for (int i = 0; i < 100; ++i) world.RunFrame(1.0 / 60.0);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  source->UnPause();
  EXPECT_EQ(FramesPlaying(), 30);

  source->Play();
  Time::SetTimeScale(0.0f);
  // Over three seconds of frames pass for a 1 s clip, yet at time scale 0 it must not reach its
  // end.
  for (int i = 0; i < 200; ++i) world.RunFrame(1.0 / 60.0);
  EXPECT_TRUE(source->isPlaying()) << "paused game time holds the sound";
  // The time scale is shared by the whole process, so it goes back to 1 before the looping case
  // and the tests that follow. Stop, unlike Pause, also puts the position back to 0.
  Time::SetTimeScale(1.0f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);

  source->loop = true;
  source->Play();
  for (int i = 0; i < 300; ++i) world.RunFrame(1.0 / 60.0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.0f, 1e-3f);  // five whole passes
}

TEST_F(AudioTest, InactiveSourcesStaySilentAndDeactivationStops) {
  source->Play();
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // Set before the object is activated again, because activation is what makes the flag start the
  // sound.
  source->playOnAwake = true;
  object->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  // The source is still playing when its clip is taken away, so the check below also covers the
  // old sound.
  source->clip = nullptr;
  source->Play();  // no clip: nothing to play
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, CopiesKeepTheSettingsButNotThePlayback) {
  source->SetPitch(2.0f);
  source->loop = true;
  source->Play();
  GameObject& copy = world.Instantiate(*object);
  AudioSource* copied = copy.GetComponent<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->isPlaying());
  // Comparing shared pointers compares addresses: the copy uses the same clip object, not a
  // duplicate of its samples.
  EXPECT_EQ(copied->clip, source->clip);
  EXPECT_FLOAT_EQ(copied->pitch(), 2.0f);
  EXPECT_TRUE(copied->loop);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, ClipAtPointRemovesItselfWhenTheSoundIsOver) {
  AudioSource::PlayClipAtPoint(ClipOfSeconds(0.5), {1, 2, 3});
  GameObject* shot = world.Find("One shot audio");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->transform().position(), Vector3(1, 2, 3));
  EXPECT_TRUE(shot->GetComponent<AudioSource>()->isPlaying());
  // Half a second is 30 frames. After 29 the object must still exist; the 30th ends the sound, and
  // one more leaves room for the removal.
  for (int i = 0; i < 29; ++i) world.RunFrame(1.0 / 60.0);
  EXPECT_NE(world.Find("One shot audio"), nullptr);
  world.RunFrame(1.0 / 60.0);
  world.RunFrame(1.0 / 60.0);
  EXPECT_EQ(world.Find("One shot audio"), nullptr);
}

// OpenAL Soft's null driver needs no sound card, so the device path runs here too.
TEST(AudioDevice, NullDeviceKeepsTheSameTiming) {
  // OpenAL Soft reads this variable when it starts up, so it must be set before the system is
  // created.
  testing_support::ScopedEnv drivers("ALSOFT_DRIVERS", "null");
  World world;
  auto system = std::make_unique<AudioSystem>(world, AudioOutput::Device);
  if (system->IsSilent()) GTEST_SKIP() << "OpenAL Soft opened no null device here";
  world.AddSystem(std::move(system));
  GameObject& camera = world.CreateObject("Camera");
  camera.AddComponent<AudioListener>();
  GameObject& speaker = world.CreateObject("Speaker");
  speaker.transform().SetPosition({3, 0, 4});
  auto& source = speaker.AddComponent<AudioSource>();
  source.clip = LoadClip("plank_nail");
  ASSERT_NE(source.clip, nullptr);
  source.spatialBlend = 1.0f;
  source.SetPitch(2.0f);
  source.Play();
  source.PlayOneShot(LoadClip("ui_click"));
  // Length over pitch, in frames, rounded up because a clip that ends within a frame still takes
  // that whole frame. Subtracting 1e-3 keeps float error from adding one: 60.0001 would otherwise
  // become 61.
  const int expected = static_cast<int>(std::ceil(source.clip->length() / 2.0f * 60.0f - 1e-3f));
  int frames = 0;
  while (source.isPlaying() && frames < 1000) {
    world.RunFrame(1.0 / 60.0);
    ++frames;
  }
  EXPECT_EQ(frames, expected);
  // A looping sound does not end by itself, so only Stop can make the last check hold.
  source.loop = true;
  source.Play();
  world.RunFrame(1.0 / 60.0);
  source.Stop();
  world.RunFrame(1.0 / 60.0);
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSynth, EveryClipIsAudibleBoundedAndRepeatable) {
  const std::vector<std::string_view> required = {
      "gunshot_pistol", "gunshot_rifle", "shotgun", "rocket", "explosion", "flamethrower_loop", "minigun_spin",
      "reload", "empty_click", "casing", "moan_1", "zombie_hit_1", "footstep_1", "geiger_low", "geiger_mid",
      "geiger_high", "dirt_throw", "laugh", "door", "lever", "plank_nail", "plank_break", "pickup", "heal",
      "ui_click", "music_loop"};
  // The required names must be among these, but the list may be longer; the loop below tests the
  // full list.
  const auto& names = SynthClipNames();
  for (std::string_view name : required)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

  for (std::string_view name : names) {
    auto clip = SynthesizeClip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length(), 0.02f) << name;
    float peak = 0.0f;
    for (float s : clip->samples()) {
      // This has to come before the peak is taken: std::max(peak, NaN) returns peak, so a NaN
      // would slip through unseen.
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.3f) << name << " is nearly silent";
    // The clip is generated a second time and must match sample for sample, so any noise in it has
    // to come out the same on each run.
    EXPECT_EQ(SynthesizeClip(name)->samples(), clip->samples()) << name;
  }
  EXPECT_EQ(SynthesizeClip("no_such_sound"), nullptr);
  EXPECT_EQ(LoadClip("no_such_sound"), nullptr);
  EXPECT_EQ(LoadClip("door"), LoadClip("door")) << "built-in clips are made once";
}

}  // namespace

namespace {

// A device that remembers the last volume each voice was given.
class RecordingBackend final : public AudioBackend {
 public:
  // The map belongs to the test, which declares it before the world so that it outlives this
  // backend.
  std::map<uint32_t, float>* volumes;
  explicit RecordingBackend(std::map<uint32_t, float>& v) : volumes(&v) {}
  bool IsSilent() const override { return false; }
  // Voice numbers count up from 1 and are not reused, so a test can tell a source's voice from the
  // order in which sounds start.
  uint32_t Start(const std::shared_ptr<const AudioClip>&, const VoiceParams& p, double) override {
    (*volumes)[++next_] = p.volume;
    return next_;
  }
  void Update(uint32_t voice, const VoiceParams& p) override { (*volumes)[voice] = p.volume; }
  void SetPaused(uint32_t, bool) override {}
  void Stop(uint32_t voice) override { volumes->erase(voice); }
  // A voice stays active until Stop erases it; no clip ends by itself here.
  bool IsActive(uint32_t voice) const override { return volumes->count(voice) > 0; }
  void SetListener(Vector3, Vector3, Vector3, float) override {}

 private:
  uint32_t next_ = 0;
};

TEST(AudioChannels, MusicAndEffectsFollowThePlayersVolumesMuteAndQuietAtOnce) {
  PlayerOptions::ResetForTest();
  std::map<uint32_t, float> volumes;
  World world;
  auto system = std::make_unique<AudioSystem>(world, std::make_unique<RecordingBackend>(volumes));
  // Taken before the move. The world then owns the same object, so the reference stays valid.
  AudioSystem& audio = *system;
  world.AddSystem(std::move(system));
  AudioSource& music = world.CreateObject("Music").AddComponent<AudioSource>();
  music.clip = ClipOfSeconds(10);
  music.loop = true;
  music.music = true;
  AudioSource& shot = world.CreateObject("Gun").AddComponent<AudioSource>();
  shot.clip = ClipOfSeconds(10);
  shot.volume = 0.5f;
  // The music starts first and gets voice 1, the shot voice 2; the checks below rely on this
  // order.
  music.Play();
  shot.Play();
  PlayerOptions& o = PlayerOptions::Current();
  auto frame = [&] { world.RunFrame(1.0 / 60); };
  frame();
  EXPECT_FLOAT_EQ(volumes[1], o.musicVolume);
  EXPECT_FLOAT_EQ(volumes[2], 0.5f);

  o.masterVolume = 0.5f;
  o.musicVolume = 0.2f;
  o.effectsVolume = 0.6f;
  frame();
  // Source volume times channel times master: the music gives 1 × 0.2 × 0.5 = 0.1 and the shot 0.5
  // × 0.6 × 0.5 = 0.15.
  EXPECT_FLOAT_EQ(volumes[1], 0.1f);
  EXPECT_FLOAT_EQ(volumes[2], 0.15f);

  audio.SetQuiet(true);
  frame();
  EXPECT_FLOAT_EQ(volumes[1], 0);
  EXPECT_FLOAT_EQ(volumes[2], 0);
  EXPECT_TRUE(music.isPlaying()) << "quiet, not stopped";
  audio.SetQuiet(false);
  o.mute = true;
  frame();
  EXPECT_FLOAT_EQ(volumes[1], 0);
  // Muting leaves the other options alone, so the music returns to the same 0.1.
  o.mute = false;
  frame();
  EXPECT_FLOAT_EQ(volumes[1], 0.1f);
  PlayerOptions::ResetForTest();
}

}  // namespace
