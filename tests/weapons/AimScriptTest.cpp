/*
 * Checks aiming, look sway and state sounds by running small worlds frame by frame. Input set on
 * the player's FirstPersonInput reaches AimScript when a frame runs; the script then moves its
 * holder, changes the camera's field of view and plays the aim sound. Tests therefore set input,
 * run frames and only then compare. The sound script's test does without the fixture and drives an
 * animator in a world of its own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/Weapons.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/render/Camera.h"
#include "weapons/AimScript.h"
#include "weapons/PlaySoundScript.h"

namespace {

using platform::GameObject;
using platform::Vector3;

constexpr double Frame = 1.0 / 60.0;

class AimScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.AddSystem(std::make_unique<platform::KitSystem>());
    world_.AddSystem(std::make_unique<platform::AnimationSystem>(world_));
    world_.BeginBuild();
    GameObject& player = world_.CreateObject("Player");
    input_ = &player.AddComponent<platform::FirstPersonInput>();
    GameObject& eye = world_.CreateObject("ItemsCamera", &player);
    camera_ = &eye.AddComponent<platform::Camera>();
    camera_->fieldOfView = 60;
    GameObject& holder = world_.CreateObject("Holder", &eye);
    // The script is handed its camera and sound but no input, so it has to find the player's input
    // itself.
    aim_ = &holder.AddComponent<game::AimScript>();
    aim_->defaultPosition = {0.1f, -0.1f, 0.3f};
    aim_->zoomPosition = {0, -0.05f, 0.25f};
    aim_->gunCamera = platform::Ref<platform::Camera>(camera_);
    sound_ = &holder.AddComponent<platform::AudioSource>();
    sound_->clip = platform::LoadClip("aim");
    aim_->aimSound = platform::Ref<platform::AudioSource>(sound_);
    // Starting at the rest position means that a later move comes from aiming alone.
    holder.transform().SetLocalPosition(aim_->defaultPosition);
    world_.EndBuild();
  }
  // Rounds to the nearest frame count: one second gives 60 frames even if the division lands just
  // under 60.
  void RunSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5); ++i) world_.RunFrame(Frame);
  }

  platform::World world_;
  platform::FirstPersonInput* input_ = nullptr;
  platform::Camera* camera_ = nullptr;
  game::AimScript* aim_ = nullptr;
  platform::AudioSource* sound_ = nullptr;
};

TEST_F(AimScriptTest, AimMovesToTheZoomPositionAndFieldOfViewAndSoundsOncePerAim) {
  input_->SetAim(true);
  world_.RunFrame(Frame);
  EXPECT_TRUE(aim_->soundHasPlayed);
  EXPECT_TRUE(sound_->isPlaying());
  RunSeconds(1.0);
  EXPECT_EQ(aim_->transform().localPosition(), aim_->zoomPosition);
  // Aiming halves the field of view from 60 to 30.
  EXPECT_NEAR(camera_->fieldOfView, 30, 0.01f);
  EXPECT_TRUE(aim_->soundHasPlayed);
  // While aim is held, soundHasPlayed stays true and blocks a second play; the clip has ended
  // within the second. Releasing the aim clears it, which lets the next aim sound again.
  EXPECT_FALSE(sound_->isPlaying());  // held: not played again

  input_->SetAim(false);
  RunSeconds(1.0);
  EXPECT_FALSE(aim_->soundHasPlayed);
  EXPECT_EQ(aim_->transform().localPosition(), aim_->defaultPosition);
  EXPECT_NEAR(camera_->fieldOfView, 60, 0.01f);
  input_->SetAim(true);
  world_.RunFrame(Frame);
  EXPECT_TRUE(sound_->isPlaying());  // the second aim sounds again
}

TEST_F(AimScriptTest, MeleeHolderNeverAimsAndSwaySettlesBack) {
  aim_->isMelee = true;
  input_->SetAim(true);
  // A single look movement with nothing after it: the sway must show in the next frame and fade to
  // nearly zero within two seconds.
  input_->AddScriptedLook({6, 0});
  world_.RunFrame(Frame);
  EXPECT_FALSE(aim_->soundHasPlayed);
  EXPECT_GT(aim_->lookAt.x, 0);
  RunSeconds(2.0);
  EXPECT_EQ(aim_->transform().localPosition(), aim_->defaultPosition);
  EXPECT_NEAR(aim_->lookAt.x, 0, 1e-3f);
}

// Two scripts watch the same state and only one has a clip, so a single entry into Reload must
// count once for the first and not at all for the second.
TEST(PlaySoundScriptTest, PlaysOnEnteringItsStateOnlyWithAClip) {
  platform::World world;
  world.AddSystem(std::make_unique<platform::AnimationSystem>(world));
  world.BeginBuild();
  GameObject& gun = world.CreateObject("Gun");
  auto& animator = gun.AddComponent<platform::Animator>();
  animator.SetController(content::WeaponController(0.1f, 0.5f));
  auto& withClip = gun.AddComponent<game::PlaySoundScript>();
  withClip.soundClip = platform::LoadClip("reload");
  withClip.stateName = "Reload";
  auto& silent = gun.AddComponent<game::PlaySoundScript>();
  silent.stateName = "Reload";
  world.EndBuild();
  world.RunFrame(Frame);
  EXPECT_EQ(withClip.playCount, 0);
  animator.Play("Reload");
  world.RunFrame(Frame);
  EXPECT_EQ(withClip.playCount, 1);
  EXPECT_EQ(silent.playCount, 0);
}

}  // namespace
