/*
 * Drives a player rig through fixed 1/60 s frames on a floor with a wall ahead, and checks
 * walking, running, looking and jumping. Each test sets scripted input on the rig, runs some
 * simulated time and compares the player's position or state with what it noted before. Scripted
 * moves and held actions stay in force until they are changed, so later steps of a test build on
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "content/PlayerRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

struct ControllerTest : ::testing::Test {
  World world;
  content::PlayerRig rig;
  void SetUp() override {
    // Input is static state shared by all tests in the process, so it is cleared both here and in
    // TearDown.
    Input::Reset();
    world.AddSystem(std::make_unique<InputSystem>());
    world.AddSystem(std::make_unique<UiSystem>());
    world.AddSystem(std::make_unique<KitSystem>());
    PhysicsSystem::Of(world);
    GameObject& floor = world.CreateObject("Floor");
    // A floor 1 m thick centred at -0.5 has its top at y = 0, where the player is built.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {40, 1, 40};
    GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({0, 1.5f, 6});
    wall.AddComponent<BoxCollider>().size = {40, 3, 0.2f};
    rig = content::BuildPlayer(world, {0, 0, 0});
    Run(0.2);  // settle on the floor
  }
  void TearDown() override { Input::Reset(); }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.2 s gives 12 frames, 0.05 s gives 3.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.RunFrame(1.0 / 60);
  }
  Vector3 Position() const { return rig.player->transform().position(); }
  FirstPersonController& Controller() { return *rig.player->GetComponent<FirstPersonController>(); }
};

TEST_F(ControllerTest, WalksAtItsSpeedStopsAtAWallAndRunsFaster) {
  EXPECT_TRUE(Controller().isGrounded());
  Vector3 start = Position();
  rig.input->SetScriptedMove({0, 1});
  Run(0.5);
  EXPECT_NEAR(Position().z - start.z, 0.5f * Controller().walkSpeed, 0.25f);
  EXPECT_NEAR(Position().y, start.y, 0.05f);
  Run(3);  // into the wall at z = 6 (its face at 5.9, the capsule's radius 0.4)
  // The capsule's centre can come to 5.9 - 0.4 = 5.5, so the bound of 5.55 leaves 0.05 m of slack.
  EXPECT_LT(Position().z, 5.9f - 0.35f);
  EXPECT_GT(Position().z, 5.0f);

  rig.input->SetScriptedMove({-1, 0});
  // Run stays held from here to the end, so the direction alone decides whether the player runs.
  rig.input->SetScripted(FirstPersonInput::Action::Run, true);
  float x = Position().x;
  Run(0.5);
  EXPECT_FALSE(Controller().isRunning());  // running is forward only
  EXPECT_NEAR(x - Position().x, 0.5f * Controller().walkSpeed, 0.3f);
  rig.input->SetScriptedMove({0, -1});
  Run(0.1);
  rig.input->SetScriptedMove({0, 1});
  Run(0.05);
  EXPECT_TRUE(Controller().isRunning());
}

TEST_F(ControllerTest, TheControlFlagStopsMovementAndLook) {
  FirstPersonCameraLook& look = *rig.camera->GetComponent<FirstPersonCameraLook>();
  Controller().SetControl(false);
  rig.input->SetScriptedMove({0, 1});
  rig.input->AddScriptedLook({45, 10});
  Vector3 start = Position();
  Run(0.5);
  EXPECT_NEAR(Vector3::Distance(Position(), start), 0, 0.02f);
  EXPECT_NEAR(look.yaw(), 0, 1e-3);

  Controller().SetControl(true);
  // The same look is added again and yaw ends at 45, not 90: what came in while control was off is
  // dropped, not saved up.
  rig.input->AddScriptedLook({45, 10});
  Run(1);
  EXPECT_GT(Position().z - start.z, 1);
  EXPECT_NEAR(look.yaw(), 45, 0.5f);
  EXPECT_NEAR(look.pitch(), -10, 0.5f);
  // The body turned: forward now walks along the turned heading.
  EXPECT_GT(Position().x - start.x, 0.3f);

  // A disabled controller no longer moves the player, nor does its capsule stay on.
  Controller().SetEnabled(false);
  // The scripted forward move is still set, so standing still here is due to the disabled
  // controller alone.
  Vector3 before = Position();
  Run(0.5);
  EXPECT_NEAR(Vector3::Distance(Position(), before), 0, 0.02f);
  EXPECT_FALSE(rig.player->GetComponent<CharacterController>()->enabled());
}

TEST_F(ControllerTest, JumpsOncePerPressAndLandsAgain) {
  float ground = Position().y;
  rig.input->SetScripted(FirstPersonInput::Action::Jump, true);
  Run(0.2);
  EXPECT_GT(Position().y, ground + 0.3f);
  Run(1.0);
  EXPECT_NEAR(Position().y, ground, 0.05f);  // held, but no second jump
  EXPECT_TRUE(Controller().isGrounded());
}

}  // namespace
