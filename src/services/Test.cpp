/*
 * Grants money and first-aid kits and keeps the stored amounts in step with the live ones.
 * Creation seeds the first-run money and registers a reward receiver, which destruction removes
 * again. AddMoney asks for the video; its callback and the receiver both lead to ADDMoney, which
 * raises the balance, stores it and has the shop list rebuilt.
 */
#include "services/Test.h"

#include <string>

#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "items/GUIShortcut.h"
#include "items/ItemData.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "services/OpenAD.h"

namespace game {

namespace Prefs = platform::Prefs;

void Test::OnCreate() {
  if (!PlayerInitialized()) {
    Prefs::SetInt(PrefKeys::PlayerMoney, FirstRunMoney);
    Prefs::SetInt(PrefKeys::PlayerInitialize, 1);
  }
  // The callback holds a Ref and checks it when called, so a reward that arrives after this
  // component is gone does nothing.
  receiver_ = OpenAD::Instance().bridge().SetRewardReceiver(RewardPlacement,
                                                            [self = platform::Ref<Test>(this)] {
                                                              if (Test* test = self.Get()) test->ADDMoney();
                                                            });
}

void Test::OnDestroy() {
  if (receiver_) OpenAD::Instance().bridge().RemoveRewardReceiver(receiver_);
  receiver_ = 0;
}

void Test::AddMoney() {
  OpenAD::Instance().ADVideo(RewardPlacement, [self = platform::Ref<Test>(this)] {
    if (Test* test = self.Get()) test->ADDMoney();
  });
}

void Test::ADDMoney() {
  int money = 0;
  // A live manager holds the current balance, so that is raised first and then stored; otherwise
  // the stored value is the balance. 500 becomes 2500.
  if (GameplayManager* manager = GameplayManager::instantiate.Get()) {
    manager->playerMoney = platform::SaturatingAdd(manager->playerMoney, RewardMoney);
    money = manager->playerMoney;
  } else {
    money = platform::SaturatingAdd(Prefs::GetInt(PrefKeys::PlayerMoney, 0), RewardMoney);
  }
  Prefs::SetInt(PrefKeys::PlayerMoney, money);
  platform::Component* shop = gUIShopItemLoader.Get();
  const platform::OperationInfo* rebuild = shop ? shop->Type().FindOperation("UpdateGUIShop") : nullptr;
  if (rebuild) {
    // The operation takes an untyped address; dynamic_cast to void* yields that of the complete
    // object, whatever its class.
    rebuild->invoke(dynamic_cast<void*>(shop), {});
  } else if (platform::Log::Once("Test.gUIShopItemLoader")) {
    platform::Log::Warn("rewarded money: no shop list to rebuild");
  }
  platform::Log::Info("PlayerMoney ", Prefs::GetInt(PrefKeys::PlayerMoney, 0));
}

void Test::AddMedicItem() {
  GUIShortcut* button = gUIShortcut.Get();
  ItemCollector* entry = button ? button->itemCollector : nullptr;
  if (!entry) return;
  entry->count += 1;
  Prefs::SetInt(PrefKeys::MedicBagCount, entry->count);
}

void Test::Reflect(platform::Reflector<Test>& r) {
  r.Field("gUIShopItemLoader", &Test::gUIShopItemLoader)
      .Field("gUIShortcut", &Test::gUIShortcut)
      .Op("AddMoney", &Test::AddMoney)
      .Op("ADDMoney", &Test::ADDMoney)
      .Op("AddMedicItem", &Test::AddMedicItem);
}

}  // namespace game
