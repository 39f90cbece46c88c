// Offers that lead to a provider show only where the provider exists: the
// weapon shop's money buttons need the advertising host, "More games" needs
// the promotion page's address.

#include <gtest/gtest.h>

#include <string>

#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "items/WeaponShop.h"
#include "localization/MultiLanguages.h"
#include "menu/MenuWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/host/HostBridge.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "services/PromoSDK.h"
#include "services/Test.h"

namespace {

using platform::GameObject;
namespace Prefs = platform::Prefs;

// Loads scenes through MenuWorld and checks which offer buttons are active, and when the player's
// money changes. A shop test first decides whether the bridge has a host, then opens the shop,
// notes the money and compares later amounts with it. Rewards arrive through the bridge's
// DeliverReward, apart from the clicks that ask for them. The menu test changes the promotion
// address while the scene is already running. GoogleTest builds a new fixture for each test, so
// each one starts with its own MenuWorld.
class ProviderOffers : public ::testing::Test {
 protected:
  // The search includes inactive objects, because the tests must also reach buttons that are
  // hidden.
  GameObject& Named(const std::string& name) {
    GameObject* o = menu_.world().FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string Click(const std::string& name) { return platform::UiSystem::Current()->Click(Named(name)); }
  void OpenWeaponShop() {
    Prefs::SetInt("NeedTutorial", 0);
    menu_.Load("GameScene");
    // The shop is opened through its component, so the player need not be walked to it; the frames
    // that follow give the panel time to show.
    Named("WeaponShop_0").GetComponent<game::WeaponShop>()->OpenShop();
    menu_.Frames(30);
  }

  testing_support::MenuWorld menu_;
};

TEST_F(ProviderOffers, WithoutAHostTheShopOffersNoMoney) {
  OpenWeaponShop();
  ASSERT_TRUE(Named("WeaponShopPanel").activeInHierarchy());
  for (const char* button : {"VideoMoneyButton", "MoneyOfferButton", "MoneyPackButton"})
    EXPECT_FALSE(Named(button).activeInHierarchy()) << button;
  // Even a report that claims a watched video prints no money.
  game::GameplayManager* manager = game::GameplayManager::instantiate.Get();
  // The amount is read at run time, so the checks hold whatever sum the scene starts with.
  const int money = manager->playerMoney;
  game::Test& grant = *menu_.world().FindObjectOfType<game::Test>();
  grant.AddMoney();
  EXPECT_FALSE(menu_.bridge().DeliverReward(game::Test::RewardPlacement));
  // The long run of frames would let a delayed grant arrive before the money is compared.
  menu_.Frames(400);
  EXPECT_EQ(manager->playerMoney, money);
}

TEST_F(ProviderOffers, AHostsVideoGrantsOncePerReportedVideoAndNeverOnTheClick) {
  menu_.bridge().SetHost(platform::HostBridge::Host::Reporting);
  OpenWeaponShop();
  for (const char* button : {"VideoMoneyButton", "MoneyOfferButton", "MoneyPackButton"})
    EXPECT_TRUE(Named(button).activeInHierarchy()) << button;
  game::GameplayManager* manager = game::GameplayManager::instantiate.Get();
  const int money = manager->playerMoney;

  // Two clicks leave two requests waiting, which is why two deliveries succeed below and the third
  // is refused.
  ASSERT_EQ(Click("VideoMoneyButton"), "");
  ASSERT_EQ(Click("VideoMoneyButton"), "");
  menu_.Frames(400);
  EXPECT_EQ(manager->playerMoney, money) << "a click is no watched video";
  EXPECT_TRUE(menu_.bridge().DeliverReward(game::Test::RewardPlacement));
  EXPECT_EQ(manager->playerMoney, money + 2000);
  // No frame runs between the delivery and this check, so the reward must be stored as it is
  // granted. Starting from 500, both the field and the stored value read 2500 here, and the field
  // reads 4500 after the second reward.
  EXPECT_EQ(Prefs::GetInt(game::PrefKeys::PlayerMoney), money + 2000);
  EXPECT_TRUE(menu_.bridge().DeliverReward(game::Test::RewardPlacement));
  EXPECT_FALSE(menu_.bridge().DeliverReward(game::Test::RewardPlacement)) << "two requests, two rewards";
  EXPECT_EQ(manager->playerMoney, money + 4000);

  // The other two offers keep their error message.
  for (const char* button : {"MoneyOfferButton", "MoneyPackButton"}) {
    ASSERT_EQ(Click(button), "") << button;
    menu_.Frames(2);
    EXPECT_TRUE(Named("MessageWindow").activeInHierarchy()) << button;
    EXPECT_EQ(Named("MessageWindowText").GetComponent<platform::Text>()->text,
              game::MultiLanguages::ERROR_MESSAGE());
    ASSERT_EQ(Click("MessageWindow/Window/CloseButton"), "");
    // The window needs time to close; if it were still open, the next button's check would pass
    // without that button doing anything.
    menu_.Frames(40);
  }
  EXPECT_EQ(manager->playerMoney, money + 4000);
}

TEST_F(ProviderOffers, MoreGamesShowsOnceThePromotionPageIsKnown) {
  menu_.Load("MenuScene");
  menu_.Frames(2);
  EXPECT_FALSE(Named("ButtonMoreGames").activeSelf()) << "no page address yet";
  EXPECT_TRUE(Named("ButtonExit").activeSelf());
  game::PromoSDK* promo = game::PromoSDK::_instance.Get();
  ASSERT_NE(promo, nullptr);
  // The address is set after the scene has loaded and only one frame follows, so the menu has to
  // notice it while running.
  promo->PAGE_URL = "https://promo.example/games";
  menu_.Frames(1);
  EXPECT_TRUE(Named("ButtonMoreGames").activeSelf());
  EXPECT_FALSE(Named("MoreGamesText").GetComponent<platform::Text>()->text.empty());
}

}  // namespace
