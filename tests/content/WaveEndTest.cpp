#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/PlayWorld.h"
#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "gameplay/ZombieMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/Indicators.h"

// The end of a wave can always be found: the zombies left are marked through
// walls once few are left or none has died for a while.

namespace {

using game::GameplayManager;
using platform::GameObject;
using platform::Vector3;
namespace Prefs = platform::Prefs;

void ResumedAtWaveOne() {
  Prefs::SetInt(game::PrefKeys::NeedTutorial, 0);
  Prefs::SetInt(game::PrefKeys::CurrentWave, 1);
}

class WaveEndTest : public ::testing::Test {
 protected:
  testing_support::PlayWorld play_{ResumedAtWaveOne};
  GameplayManager& manager() { return *GameplayManager::instantiate.Get(); }
  game::ZombieMarkers& markers() { return *play_.world().FindObjectOfType<game::ZombieMarkers>(); }
  platform::FirstPersonCameraLook& look() {
    return *play_.world().Find("PlayerCamera")->GetComponent<platform::FirstPersonCameraLook>();
  }
  std::vector<GameObject*> Living() {
    std::vector<GameObject*> found;
    for (GameObject* o : play_.world().FindObjectsWithTag("Enemy"))
      if (auto* h = o->GetComponent<game::DamageManager>(); h && !h->isDead && o->activeInHierarchy()) found.push_back(o);
    return found;
  }
  // A wave of `count` zombies, of all three kinds, under way, with at least one of them come.
  void WaveOf(int count) {
    // The player outlasts the wait.
    auto* health = play_.world().Find("Player")->GetComponent<game::DamageManager>();
    health->maxHP = health->currentHP = 1e9f;
    // In the kitchen, as its passage leaves the player.
    manager().SwitchLevel(1);
    GameObject& player = *play_.world().Find("Player");
    player.transform().SetPosition(play_.world().Find("Player_Spawn_Level_1")->transform().position());
    ASSERT_TRUE(play_.RunUntil([&] { return manager().isWave; }, 12));
    manager().zombiesCount = {count - 2 * (count / 3), count / 3, count / 3};
    ASSERT_TRUE(play_.RunUntil([&] { return !Living().empty(); }, 15));
  }
};

TEST_F(WaveEndTest, TheLastZombiesAreMarkedThroughWallsOnScreenAndFromTheEdge) {
  WaveOf(6);
  play_.Frames(5);
  EXPECT_EQ(markers().marked(), 0) << "six left, none marked";

  // Two left: each one that has come is marked.
  manager().zombiesCount = {1, 1, 0};
  manager().needPause = true;
  play_.Frames(2);
  const std::vector<GameObject*> living = Living();
  ASSERT_FALSE(living.empty());
  EXPECT_EQ(markers().marked(), static_cast<int>(living.size()));

  // Looking at one out in the yard (through the wall or a window): its marker shows over it.
  GameObject& zombie = *living.front();
  const Vector3 eye = play_.world().Find("PlayerCamera")->transform().position();
  const Vector3 head = zombie.transform().position() + Vector3{0, 1.6f, 0};
  look().LookAt(head - eye);
  play_.Frames(2);
  EXPECT_GE(markers().markersOnScreen(), 1);
  // Turned away: no marker on screen, an arrow at the edge for each.
  look().LookAt(eye - head);
  play_.Frames(2);
  EXPECT_EQ(markers().markersOnScreen(), 0);
  auto* arrows = markers().gameObject().GetComponent<platform::OffScreenIndicator>();
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(arrows->visibleArrows(), static_cast<int>(Living().size()));

  // The wave ends: the marks go.
  manager().zombiesCount = {0, 0, 0};
  manager().needPause = true;
  play_.Frames(2);
  EXPECT_EQ(markers().marked(), 0);
  EXPECT_EQ(arrows->visibleArrows(), 0);
}

TEST_F(WaveEndTest, ZombiesAreMarkedAfterThirtySecondsWithoutADeath) {
  WaveOf(9);
  // The wait counts from the last death: one now.
  manager().zombiesCount[0] -= 1;
  manager().needPause = true;
  play_.Frames(2);
  play_.Frames(28 * 30, 1.0 / 30);
  EXPECT_EQ(markers().marked(), 0) << "marked after " << markers().quietFor() << " s";
  ASSERT_TRUE(play_.RunUntil([&] { return markers().marked() > 0; }, 3)) << "not marked after 31 s";
  EXPECT_EQ(markers().marked(), static_cast<int>(Living().size()));
}

}  // namespace
