/*
 * Runs the real menu scene and plays the visitor: taps on zombies and barrels, the settings and
 * message windows, and the start of the game. Effects are spread over frames, so the tests advance
 * the world between an action and its check, at 60 frames to the second. A tap goes from a world
 * point through the camera to checkTouch, which marks the target; the target's own components
 * react in later frames. Zombies are moved and their AI is switched off where a test needs them to
 * hold still.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "enemies/RagdollZombie.h"
#include "menu/MenuDamageManager.h"
#include "menu/MenuHelicopter.h"
#include "menu/MenuScript.h"
#include "menu/MenuTouchScript.h"
#include "menu/MenuWorld.h"
#include "menu/MenuZombieAI.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::GameObject;
using platform::Vector3;

// Every test gets a freshly loaded menu scene. The accessors search the world at each call and
// expect the object to be there.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { menu_.Load("MenuScene"); }
  platform::World& world() { return menu_.world(); }
  game::MenuTouchScript& taps() { return *world().FindObjectOfType<game::MenuTouchScript>(); }
  game::MenuScript& script() { return *world().FindObjectOfType<game::MenuScript>(); }

  // Taps the screen point over `at`; returns the ray's direction.
  Vector3 TapAt(Vector3 at) {
    // Projects the point to the screen and taps there, so the hit depends on what the camera sees
    // first along that line. The direction returned belongs to the same screen point, and tests
    // compare the body's movement with it.
    platform::Camera* camera = platform::Camera::main();
    const Vector3 screen = camera->WorldToScreenPoint(at);
    taps().checkTouch({screen.x, screen.y});
    return camera->ScreenPointToRay({screen.x, screen.y}).direction;
  }
  // A zombie put where the camera sees it clear of the others, standing.
  GameObject& StandingZombie(Vector3 at) {
    auto zombies = world().FindObjectsOfType<game::MenuZombieAI>();
    // This moves the chosen zombie away as well; the warp below brings it back alone. ResetState
    // comes last, so it starts afresh at its new place.
    for (auto* other : zombies) other->transform().SetPosition({30, 0, 30});  // out of the way
    GameObject& z = zombies.front()->gameObject();
    z.GetComponent<platform::NavMeshAgent>()->Warp(at);
    zombies.front()->ResetState();
    return z;
  }
  // Once the zombie is a ragdoll, the body lies where its joints fell, so the spine tells more
  // than the root object.
  static Vector3 Spine(GameObject& zombie) {
    return game::RagdollZombie::GetChildObject(zombie, "Spine_jnt")->transform().position();
  }

  testing_support::MenuWorld menu_;
};

TEST_F(MenuTest, ATapKillsALivingZombieOnTheNextFrameAndASecondTapPushesTheBody) {
  GameObject& zombie = StandingZombie({1, 0, 2});
  for (auto* ai : world().FindObjectsOfType<game::MenuZombieAI>()) ai->SetEnabled(false);  // hold still
  menu_.Frames(2);
  auto& health = *zombie.GetComponent<game::MenuDamageManager>();
  const Vector3 before = Spine(zombie);
  // Aims 1.2 above the feet, at the body and not the ground.
  const Vector3 ray = TapAt(zombie.transform().position() + Vector3{0, 1.2f, 0});
  EXPECT_EQ(taps().damageManager.Get(), &health);
  // The tap takes the health at once, but death and the switch to the ragdoll come with the
  // zombie's next update, so isDead is still false here.
  EXPECT_EQ(health.HP, 0);
  EXPECT_FALSE(health.isDead);
  EXPECT_TRUE(world().Find("EnemyImpact (copy)"));
  menu_.Frames(1);
  EXPECT_TRUE(health.isDead);
  EXPECT_TRUE(zombie.GetComponent<game::RagdollZombie>()->isRagdolled());
  menu_.Frames(60);
  Vector3 fell = Spine(zombie) - before;
  // The height is dropped from the direction, since the body's fall would otherwise count towards
  // it. One second later it must have moved at least 0.3 along this line and sunk by as much.
  const Vector3 flat{ray.x, 0, ray.z};
  EXPECT_GT(Vector3::Dot(fell, flat.Normalized()), 0.3f) << "the body falls along the tap";
  EXPECT_LT(Spine(zombie).y, before.y - 0.3f);

  // The second tap, on the body lying there, pushes it along the new ray.
  const Vector3 lying = Spine(zombie);
  // Aimed at where the spine lies now, not at the standing position. The push shows as speed in
  // the joint's rigid body, and health stays at 0 instead of going negative.
  const Vector3 push = TapAt(lying);
  menu_.Frames(2);
  const Vector3 speed = game::RagdollZombie::GetChildObject(zombie, "Spine_jnt")->GetComponent<platform::Rigidbody>()->velocity();
  EXPECT_GT(Vector3::Dot(speed, push), 0.5f);
  EXPECT_EQ(health.HP, 0);
}

TEST_F(MenuTest, ATapOnABarrelDamagesTheZombiesInItsRadiusAndThrowsThem) {
  GameObject* barrel = world().Find("Barrel_Menu_1");
  ASSERT_TRUE(barrel);
  const Vector3 at = barrel->transform().position();
  // 2 along each axis is about 2.83 units from the barrel. The last zombie in the list was parked
  // at 30, 0, 30 by the same call and stands for those out of range.
  GameObject& near = StandingZombie({at.x + 2, 0, at.z + 2});
  auto zombies = world().FindObjectsOfType<game::MenuZombieAI>();
  GameObject& far = zombies.back()->gameObject();
  for (auto* ai : zombies) ai->SetEnabled(false);
  menu_.Frames(2);
  TapAt(at);
  // 20 frames are about 0.33 s, past the longest delay.
  menu_.Frames(20);  // the barrel's delay: 0.05 to 0.25 s
  EXPECT_FALSE(world().Find("Barrel_Menu_1"));
  auto& nearHealth = *near.GetComponent<game::MenuDamageManager>();
  EXPECT_TRUE(nearHealth.isDead);
  EXPECT_TRUE(nearHealth.damageExplosion);
  // The barrel's place is kept on the zombie as the centre from which the body is thrown.
  EXPECT_EQ(nearHealth.explosionPosition, at);
  EXPECT_FALSE(far.GetComponent<game::MenuDamageManager>()->isDead);
}

TEST_F(MenuTest, TheHelicopterIsRemovedOnTheFirstFrameWithinFiveUnitsOfItsMarker) {
  GameObject* heli = world().Find("MenuHelicopter");
  const Vector3 marker = world().Find("HelicopterPoint")->transform().position();
  ASSERT_TRUE(heli);
  // The Ref turns false when the helicopter is destroyed, so it can be asked after the removal,
  // when a plain pointer could not.
  platform::Ref<GameObject> ref(heli);
  // 5.2 is just outside: the helicopter must fly nearer in this frame yet stay. At 4.99 a single
  // frame has to remove it.
  heli->transform().SetLocalPosition(marker + Vector3{5.2f, 0, 0});
  menu_.Frames(1);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(ref->IsMarked());
  EXPECT_LT(Vector3::Distance(ref->transform().localPosition(), marker), 5.2f);
  ref->transform().SetLocalPosition(marker + Vector3{4.99f, 0, 0});
  menu_.Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(MenuTest, TheMainMenuSlidesAsideForTheSettingsScreenAndBackEvenInQuickSwaps) {
  game::MenuScript& menu = script();
  GameObject& main = *menu.mainMenu;
  GameObject& settings = *world().FindIncludingInactive("SettingsScreen");
  EXPECT_GT(menu.mainStartPosition, game::MenuScript::ParkedX);
  // Long enough for the opening slide and the fade of the menu's second child to finish.
  menu_.Frames(200);
  EXPECT_FLOAT_EQ(main.transform().localPosition().x, menu.mainStartPosition);
  EXPECT_FLOAT_EQ(main.transform().GetChild(1)->gameObject().GetComponent<platform::CanvasGroup>()->alpha(), 1);
  EXPECT_FALSE(settings.activeSelf());

  menu.ShowSettings();
  menu_.Frames(100);
  EXPECT_TRUE(settings.activeSelf());
  EXPECT_FLOAT_EQ(main.transform().localPosition().x, game::MenuScript::ParkedX);

  // Close and open in quick succession, then close.
  menu.HideSettings();
  // Three frames stop the slide on its way, so the next calls start from a position between the
  // two ends.
  menu_.Frames(3);
  menu.ShowSettings();
  // Show and hide fall in the same frame, and the later call has to win: the screen ends closed
  // and the menu at its start position.
  menu.HideSettings();
  menu_.Frames(200);
  EXPECT_FALSE(settings.activeSelf());
  EXPECT_FLOAT_EQ(main.transform().localPosition().x, menu.mainStartPosition);
  // One call for each of the two ShowSettings; hiding adds none.
  EXPECT_EQ(menu_.bridge().CallCount("OpenPaus"), 2);
}

TEST_F(MenuTest, StartShowsTheLoadersBarForItsWaitThenLoadsTheGameScene) {
  menu_.Frames(60);
  platform::GameObject* bar = world().Find("LoadingBar");
  ASSERT_NE(bar, nullptr);
  // The bar's object is active from the start, with its image switched off, which is why Find can
  // see it before the game is started.
  EXPECT_FALSE(bar->GetComponent<platform::Image>()->enabled());
  script().StartGame();
  menu_.Frames(2);
  EXPECT_TRUE(bar->GetComponent<platform::Image>()->enabled());
  EXPECT_TRUE(bar->GetComponent<platform::Animator>()->enabled());
  EXPECT_EQ(menu_.bridge().CallCount("OpenPlayScene"), 1);
  menu_.Frames(80);  // 1.33 s: still waiting
  EXPECT_EQ(world().currentScene(), "MenuScene");
  // That makes 122 frames since StartGame, about 2.03 s, by which time the wait is over.
  menu_.Frames(40);
  EXPECT_EQ(world().currentScene(), "GameScene");
}

TEST_F(MenuTest, ShowMessageOpensTheSettingsComponentsMessageWindow) {
  platform::GameObject* windowObject = world().Find("MessageWindow");
  ASSERT_NE(windowObject, nullptr);
  auto* window = windowObject->GetComponent<platform::CanvasGroup>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->alpha(), 0);
  // The closed window stays an active object: it is invisible through its alpha and lets taps
  // through to what lies behind it.
  EXPECT_FALSE(window->blocksRaycasts);
  script().ShowMessage("hello");
  EXPECT_EQ(window->alpha(), 1);
  EXPECT_TRUE(window->blocksRaycasts);
  EXPECT_EQ(world().Find("MessageWindowText")->GetComponent<platform::Text>()->text, "hello");
  world().Find("CloseButton")->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(window->alpha(), 0);
}

// The menu acts on the run's start-up: with no balance table to read (no
// download, and a built-in copy that does not parse) it shows ERROR_SERVER
// and Start stays disabled, also when the menu is loaded again.
TEST(MenuStartUpTest, AnUnreadableBalanceShowsTheServerErrorAndDisablesStart) {
  // The broken table comes first, so the second pass also shows that a new MenuWorld brings a
  // readable one back.
  for (const bool broken : {true, false}) {
    SCOPED_TRACE(broken);
    testing_support::MenuWorld menu;
    // The text is static and the tags are left open, so parsing fails. It is replaced before Load,
    // where the start-up reads it.
    if (broken) game::BalanceSettings::textXml = "<Balance><wave id=\"0\">";
    for (int visit = 0; visit < 2; ++visit) {
      SCOPED_TRACE(visit);
      menu.Load("MenuScene");
      platform::World& world = menu.world();
      auto* start = world.Find("ButtonStart")->GetComponent<platform::Button>();
      EXPECT_EQ(start->interactable, !broken);
      if (broken) {
        EXPECT_EQ(world.FindIncludingInactive("MessageWindowText")->GetComponent<platform::Text>()->text,
                  game::MultiLanguages::Text(game::TextKey::ERROR_SERVER));
      }
      auto* window = world.FindIncludingInactive("MessageWindow")->GetComponent<platform::CanvasGroup>();
      EXPECT_NE(window, nullptr);
      if (window) {
        EXPECT_EQ(window->alpha(), broken ? 1 : 0);
      }
    }
    EXPECT_EQ(game::BalanceSettings::waves.empty(), broken);
  }
}

TEST(MenuZombieStateTest, DrawsFromEachTypesList) {
  // Lists the states each type may draw while idle or chasing. Types 0 and 2 share a list, and a
  // type without one, such as 7 or -1, gets state 0 in both cases.
  struct Case {
    int type;
    std::vector<int> idle, chasing;
  };
  const Case cases[] = {{0, {0, 1, 2}, {1, 2}}, {2, {0, 1, 2}, {1, 2}}, {1, {0, 3}, {3}},
                        {3, {0, 5}, {5}},       {7, {0}, {0}},          {-1, {0}, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::set<int> idle, chasing;
    // The draw is random, so the sets are gathered over 200 draws; a state missing by chance is
    // practically ruled out, and a state outside the list fails the comparison.
    for (int i = 0; i < 200; ++i) {
      idle.insert(game::MenuZombieAI::ZombieState(c.type, true));
      chasing.insert(game::MenuZombieAI::ZombieState(c.type, false));
    }
    EXPECT_EQ(idle, std::set<int>(c.idle.begin(), c.idle.end()));
    EXPECT_EQ(chasing, std::set<int>(c.chasing.begin(), c.chasing.end()));
  }
}

TEST_F(MenuTest, ZombiesWanderAcrossTheYard) {
  auto* ai = world().FindObjectOfType<game::MenuZombieAI>();
  ASSERT_TRUE(ai);
  const Vector3 start = ai->transform().position();
  ai->state = 1;
  ai->targetPosition = start + Vector3{3, 0, 0};
  // Keeps the AI from choosing a new state or target during the 180 frames, three seconds, of the
  // walk.
  ai->timethink = 1000;
  menu_.Frames(180);
  // A third of the way to the target is enough, so the test does not depend on the exact walking
  // speed.
  EXPECT_GT(Vector3::Distance(ai->transform().position(), start), 1.0f);
}

}  // namespace
