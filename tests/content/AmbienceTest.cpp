/*
 * Loads the game and menu scenes into a world with an audio system, steps it frame by frame and
 * checks which sound sources play. The fixture opens a preference store in a temporary directory
 * and runs the start-up code; each scene test then builds its world before it loads anything. Most
 * checks look for sources through the live objects of the scene, so they need frames to have run
 * after the load. The last test needs no world: it measures the samples of synthesized loops.
 */
#include "content/house/Ambience.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "content/GameScene.h"
#include "content/MenuScene.h"
#include "content/house/FlickerLight.h"
#include "gameplay/StartUp.h"
#include "localization/MusicScript.h"
#include "platform/TestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace {

using platform::AudioSource;
using platform::GameObject;

class AmbienceTest : public ::testing::Test {
 protected:
  // The store, the balance settings and the start-up state are reached through statics and outlive
  // a test, so they are reset before start-up runs again. The store is opened first, on a fresh
  // file.
  void SetUp() override {
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    ASSERT_TRUE(game::RunOncePerRunStartUp());
  }
  // The world may still be null if a test stopped before MakeWorld. It goes before the store
  // closes, so objects taken down here still find the store open.
  void TearDown() override {
    if (world_) world_->Clear();
    world_.reset();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
  }
  void MakeWorld(platform::AudioOutput output) {
    world_ = std::make_unique<platform::World>();
    world_->AddSystem(std::make_unique<platform::AudioSystem>(*world_, output));
    content::RegisterGameScene(*world_);
    content::RegisterMenuScene(*world_);
  }
  // LoadScene leaves the load pending and ApplyPendingLoad carries it out. A failed ASSERT here
  // returns from Load alone; the calling test goes on.
  void Load(const char* scene) {
    ASSERT_TRUE(world_->LoadScene(scene));
    world_->ApplyPendingLoad();
    Frames(2);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->RunFrame(1.0 / 30);
  }
  // Objects already marked are left out, so a second music object that is marked does not count as
  // a copy.
  std::vector<GameObject*> MusicCarriers() const {
    std::vector<GameObject*> found;
    world_->VisitScene([&](GameObject& o) {
      if (o.GetComponent<game::MusicScript>() && !o.IsMarked()) found.push_back(&o);
      return true;
    });
    return found;
  }

  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  std::unique_ptr<platform::World> world_;
};

TEST_F(AmbienceTest, GameSceneSoundsTheNightTheLampsAndTheMusic) {
  MakeWorld(platform::AudioOutput::Silent);
  Load("GameScene");
  GameObject* ambience = world_->Find("Ambience");
  ASSERT_NE(ambience, nullptr);
  const AudioSource* wind = ambience->GetComponent<AudioSource>();
  ASSERT_NE(wind, nullptr);
  EXPECT_TRUE(wind->isPlaying());
  EXPECT_TRUE(wind->loop);

  // The hum of every failing bulb in the level the player stands in.
  int humming = 0;
  world_->VisitScene([&](GameObject& o) {
    if (o.GetComponent<content::FlickerLight>() && o.activeInHierarchy()) {
      const AudioSource* hum = o.GetComponent<AudioSource>();
      EXPECT_TRUE(hum && hum->isPlaying() && hum->spatialBlend == 1) << o.name();
      ++humming;
    }
    return true;
  });
  // Without this count a level with no active flickering lamp would pass, since the checks above
  // would not run.
  EXPECT_GE(humming, 1);

  const auto music = MusicCarriers();
  ASSERT_EQ(music.size(), 1u);
  EXPECT_TRUE(music[0]->GetComponent<AudioSource>()->isPlaying());

  // Creaks and distant moans come by themselves within their longest interval.
  auto* creaks = world_->Find("Ambience/Creaks")->GetComponent<content::AmbientSounds>();
  auto* moans = world_->Find("Ambience/DistantMoans")->GetComponent<content::AmbientSounds>();
  ASSERT_TRUE(creaks && moans);
  // Frames steps 1/30 s, so seconds times 30 gives frames, and 60 more add two seconds of margin.
  // A longest interval of 40 s would run 1260 frames.
  Frames(static_cast<int>(std::max(creaks->maxInterval, moans->maxInterval) * 30) + 60);
  EXPECT_GE(creaks->played, 1);
  EXPECT_GE(moans->played, 1);

  // The night draws from its own sequence: a seeded run of the game repeats with it.
  platform::Random::Seed(7);
  // The first draw after seed 7 is the reference. If either PlayNow took a number from the shared
  // sequence, the draw after it would differ.
  const uint64_t expected = platform::Random::NextBits();
  platform::Random::Seed(7);
  creaks->PlayNow();
  moans->PlayNow();
  EXPECT_EQ(platform::Random::NextBits(), expected);
}

TEST_F(AmbienceTest, MusicStaysOneCopyAcrossMenuAndGameLoads) {
  MakeWorld(platform::AudioOutput::Silent);
  // The order covers menu to game, game to menu and the game scene loaded over itself.
  for (const char* scene : {"MenuScene", "GameScene", "MenuScene", "GameScene", "GameScene"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    const auto music = MusicCarriers();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0]->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(game::MusicScript::Current(), music[0]->GetComponent<game::MusicScript>());
  }
}

// OpenAL Soft's null output mixes like a sound card that nobody hears.
TEST_F(AmbienceTest, GameSceneRunsOnAMixingDevice) {
  // OpenAL Soft reads this variable as it starts, so it must be set before MakeWorld opens the
  // device.
  testing_support::ScopedEnv drivers("ALSOFT_DRIVERS", "null");
  MakeWorld(platform::AudioOutput::Device);
  if (world_->GetSystem<platform::AudioSystem>()->IsSilent()) GTEST_SKIP() << "no OpenAL device opens here";
  Load("GameScene");
  Frames(120);
  EXPECT_TRUE(world_->Find("Ambience")->GetComponent<AudioSource>()->isPlaying());
}

TEST(AudioSynthLoops, NightLoopsJoinWithoutAClick) {
  for (const char* name : {"night_wind_loop", "lamp_buzz_loop", "music_loop"}) {
    SCOPED_TRACE(name);
    auto clip = platform::SynthesizeClip(name);
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples();
    ASSERT_GT(s.size(), 2u);
    // The jump from the last sample to the first is no bigger than a usual step.
    float step = 0;
    // Samples 0, 0.2, 0.1 give a largest step of 0.2; the jump back from 0.1 to 0 is 0.1 and
    // passes.
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), step);
  }
}

}  // namespace
