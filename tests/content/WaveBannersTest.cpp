#include <gtest/gtest.h>

#include <string>

#include "content/PlayWorld.h"
#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "items/WeaponShop.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/Indicators.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"

// The wave banners and the panels of the game scene as a player meets them:
// a banner lies at the top, clear of the aim, with nothing to press, and goes
// by itself; panels never lie over one another; nothing of the HUD shows over
// an open panel.

namespace {

using game::GameplayManager;
using game::GUIManager;
using platform::CanvasGroup;
using platform::GameObject;
namespace Prefs = platform::Prefs;

// A resumed game at wave 1, standing in the hall.
void ResumedAtWaveOne() {
  Prefs::SetInt(game::PrefKeys::NeedTutorial, 0);
  Prefs::SetInt(game::PrefKeys::CurrentWave, 1);
}

// The alpha a widget is drawn with: nothing when inactive, else the product
// of the canvas groups above it.
float DrawnAlpha(const GameObject& o) {
  if (!o.activeInHierarchy()) return 0;
  float alpha = 1;
  for (const platform::Transform* t = &o.transform(); t; t = t->parent())
    if (const auto* group = t->gameObject().GetComponent<CanvasGroup>(); group && group->enabled())
      alpha *= group->alpha();
  return alpha;
}

class WaveBannersTest : public ::testing::Test {
 protected:
  testing_support::PlayWorld play_{ResumedAtWaveOne};
  GameplayManager& manager() { return *GameplayManager::instantiate.Get(); }
  GUIManager& gui() { return *play_.world().FindObjectOfType<GUIManager>(); }
  GameObject& Named(const std::string& name) {
    GameObject* o = play_.world().FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  bool Active(const std::string& name) { return Named(name).activeSelf(); }

  // A banner as the player sees it: up in the top third, clear of the middle
  // of the view, taking no click, with no button.
  void ExpectOutOfTheWay(GameObject& banner) {
    ASSERT_TRUE(banner.activeInHierarchy());
    EXPECT_GT(DrawnAlpha(banner), 0.9f);
    play_.Frame();
    const platform::UiRectArea& area = banner.GetComponent<platform::UiRect>()->area();
    // Canvas units, y up; the middle third of the 1920 x 1080 view is where the fight is aimed.
    const bool overCentre = area.xMax > 640 && area.xMin < 1280 && area.yMax > 360 && area.yMin < 720;
    EXPECT_FALSE(overCentre) << area.xMin << " " << area.yMin << " " << area.xMax << " " << area.yMax;
    EXPECT_GE(area.yMin, 720 - 1.0f) << "in the top third";
    EXPECT_EQ(banner.GetComponentInChildren<platform::Button>(true), nullptr);
    auto* ui = platform::UiSystem::Current();
    const float s = ui->scale();
    for (platform::Vector2 at : {area.center(), platform::Vector2{960, 540}}) {
      platform::Graphic* hit = ui->HitTest(at * s);
      for (const platform::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        EXPECT_NE(&t->gameObject(), &banner) << "the banner takes a click";
    }
  }
  void StartWave() {
    manager().SwitchLevel(1);
    Named("Player").transform().SetPosition(Named("Player_Spawn_Level_1").transform().position());
    ASSERT_TRUE(play_.RunUntil([&] { return manager().isWave; }, 12));
  }
};

TEST_F(WaveBannersTest, BannersShowAtTheTopWithNothingToPressAndGoByThemselves) {
  StartWave();
  GameObject& start = Named("StartPanel");
  ExpectOutOfTheWay(start);
  EXPECT_EQ(start.GetComponentInChildren<platform::Text>()->text, "Wave 1");
  EXPECT_TRUE(play_.RunUntil([&] { return !start.activeSelf(); }, 6)) << "the start banner stays";
  EXPECT_TRUE(manager().isWave);

  // The last zombie goes: the wave is survived.
  manager().zombiesCount.assign(3, 0);
  manager().needPause = true;
  play_.Frame();
  ASSERT_FALSE(manager().isWave);
  GameObject& complete = Named("CompletePanel");
  ExpectOutOfTheWay(complete);
  EXPECT_EQ(complete.GetComponentInChildren<platform::Text>()->text, "Wave survived!");
  EXPECT_TRUE(play_.RunUntil([&] { return !complete.activeSelf(); }, 6)) << "the wave-end banner stays";
}

TEST_F(WaveBannersTest, PanelsNeverStackAndTheHudGivesWayToThem) {
  // The HUD over the view, all showing: the tutorial line, the central
  // message, the low-health arrow, an off-screen arrow, a damage marker,
  // floating money texts and a wave banner.
  GameObject& canvas = Named("Canvas");
  Named("TutorialMessage").GetComponent<platform::Text>()->text = "Nail the planks";
  Named("MessageText").GetComponent<CanvasGroup>()->SetAlpha(1);
  Named("ArrowMedic").GetComponent<CanvasGroup>()->SetAlpha(1);
  auto& offScreen = *play_.world().FindObjectOfType<platform::OffScreenIndicator>();
  // Something behind the player, for the off-screen arrow and a damage marker.
  GameObject& behind = play_.world().CreateObject("Behind");
  const platform::Transform& eye = Named("PlayerCamera").transform();
  behind.transform().SetPosition(eye.position() - eye.forward() * 5);
  offScreen.AddTarget(behind);
  GameObject& damage = play_.world().CreateObject("DamageIndicator", &canvas);
  damage.AddComponent<platform::UiRect>().Stretch();
  damage.AddComponent<platform::DamageIndicator>().SetIndicator(&behind);
  GameObject& money = play_.world().Instantiate(*manager().flyText.Get(), &canvas);
  Named("CompletePanel").SetActive(true);
  play_.Frames(3);
  ASSERT_EQ(damage.transform().children().size(), 1u);
  GameObject& marker = damage.transform().children().front()->gameObject();
  const char* hudPieces[] = {"TutorialMessage", "MessageText", "ArrowMedic", "OffScreenArrow"};
  for (const char* name : hudPieces) EXPECT_GT(DrawnAlpha(Named(name)), 0.0f) << name << " shows in play";
  EXPECT_GT(DrawnAlpha(marker), 0.0f);
  EXPECT_GT(DrawnAlpha(money), 0.0f);

  // A shop opens: the banner goes and nothing of the HUD shows over it.
  auto* shop = Named("WeaponShop_0").GetComponent<game::WeaponShop>();
  ASSERT_NE(shop, nullptr);
  shop->OpenShop();
  play_.Frames(3);
  GameObject& shopPanel = shop->shopAnimator.Get()->gameObject();
  ASSERT_TRUE(shopPanel.activeSelf());
  EXPECT_TRUE(gui().IsPanelOpened());
  EXPECT_FALSE(Active("CompletePanel")) << "a banner over the shop";
  for (const char* name : hudPieces) EXPECT_EQ(DrawnAlpha(Named(name)), 0.0f) << name << " over the shop";
  EXPECT_EQ(DrawnAlpha(money), 0.0f) << "a money text over the shop";
  EXPECT_EQ(DrawnAlpha(marker), 0.0f) << "a damage marker over the shop";

  // The pause menu over the shop puts the shop aside; closing it brings the shop back.
  gui().OpenMenu();
  play_.Frames(30);
  EXPECT_TRUE(Active("GameMenu"));
  EXPECT_FALSE(shopPanel.activeSelf()) << "the menu lies over the shop";
  gui().CloseMenu();
  play_.Frames(60);
  EXPECT_FALSE(Active("GameMenu"));
  EXPECT_TRUE(shopPanel.activeSelf()) << "the shop comes back after the menu";
  EXPECT_FALSE(play_.world().FindObjectOfType<platform::FirstPersonController>()->canControl());

  // The death window puts every other panel away, and nothing opens over it.
  gui().OpenModalWindow(false, "Game over");
  play_.Frames(30);
  EXPECT_TRUE(Active("ModalWindow"));
  EXPECT_FALSE(shopPanel.activeSelf()) << "the shop under the death window";
  gui().OpenMenu();
  gui().OpenLevelShopWindow("Buy?");
  shop->OpenShop();
  play_.Frames(30);
  EXPECT_FALSE(Active("GameMenu"));
  EXPECT_FALSE(Active("LevelShopWindow"));
  EXPECT_FALSE(shopPanel.activeSelf());
  EXPECT_TRUE(Active("ModalWindow"));
  for (const char* name : hudPieces) EXPECT_EQ(DrawnAlpha(Named(name)), 0.0f) << name << " over the death window";
  platform::Time::SetTimeScale(1);
}

TEST_F(WaveBannersTest, TheHudComesBackWhenThePanelCloses) {
  Named("TutorialMessage").GetComponent<platform::Text>()->text = "Nail the planks";
  gui().OpenMenu();
  play_.Frames(30);
  EXPECT_EQ(DrawnAlpha(Named("TutorialMessage")), 0.0f);
  gui().CloseMenu();
  play_.Frames(60);
  EXPECT_FALSE(gui().IsPanelOpened());
  EXPECT_GT(DrawnAlpha(Named("TutorialMessage")), 0.9f);
}

}  // namespace
