#include "services/Test.h"

#include <string>

#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/store/PrefStore.h"
#include "services/OpenAD.h"

namespace game {

namespace Prefs = platform::Prefs;

void Test::OnCreate() {
  if (!PlayerInitialized()) {
    Prefs::SetInt(PrefKeys::PlayerMoney, FirstRunMoney);
    Prefs::SetInt(PrefKeys::PlayerInitialize, 1);
  }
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
  if (GameplayManager* manager = GameplayManager::instantiate.Get()) {
    manager->playerMoney += RewardMoney;
    money = manager->playerMoney;
  } else {
    money = Prefs::GetInt(PrefKeys::PlayerMoney, 0) + RewardMoney;
  }
  Prefs::SetInt(PrefKeys::PlayerMoney, money);
  platform::Component* shop = gUIShopItemLoader.Get();
  const platform::OperationInfo* rebuild = shop ? shop->Type().FindOperation("UpdateGUIShop") : nullptr;
  if (rebuild) {
    rebuild->invoke(dynamic_cast<void*>(shop), {});
  } else if (platform::Log::Once("Test.gUIShopItemLoader")) {
    platform::Log::Warn("rewarded money: no shop list to rebuild");
  }
  platform::Log::Info("PlayerMoney ", Prefs::GetInt(PrefKeys::PlayerMoney, 0));
}

void Test::AddMedicItem() {
  platform::Component* button = gUIShortcut.Get();
  if (!button) return;
  // The entry on the button's slot, reached by its reflected fields.
  auto entry = button->Type().Member(dynamic_cast<void*>(button), "itemCollector");
  if (!entry || !entry->pointer) return;
  auto count = entry->type->Member(entry->pointer, "count");
  if (!count || !count->pointer) return;
  const auto now = platform::ParseInt(count->type->Format(count->pointer));
  if (!now) return;
  const int next = static_cast<int>(*now) + 1;
  if (count->type->Parse(count->pointer, std::to_string(next))) return;  // an error text: not written
  Prefs::SetInt(PrefKeys::MedicBagCount, next);
}

void Test::Reflect(platform::Reflector<Test>& r) {
  r.Field("gUIShopItemLoader", &Test::gUIShopItemLoader)
      .Field("gUIShortcut", &Test::gUIShortcut)
      .Op("AddMoney", &Test::AddMoney)
      .Op("ADDMoney", &Test::ADDMoney)
      .Op("AddMedicItem", &Test::AddMedicItem);
}

}  // namespace game
