#pragma once
// The money and kit grants: the first-run money (500, once per installation,
// when created — the game scene makes it before the gameplay manager reads the
// money), and the rewarded video's 2000 behind the weapon shop's video button.
//
// The reward arrives through the host bridge: this component registers its
// receiver for "WatchVideoADDMoney", and the bridge calls it once per watched
// video and only against an outstanding request. With no live gameplay
// manager (in the menu) the reward goes to the stored money directly.

#include <string_view>

#include "platform/core/Component.h"
#include "platform/host/HostBridge.h"

namespace game {

class GUIShortcut;

class Test : public platform::Component {
  SKORRIN_COMPONENT(Test)
 public:
  static constexpr int FirstRunMoney = 500;
  static constexpr int RewardMoney = 2000;
  static constexpr std::string_view RewardPlacement = "WatchVideoADDMoney";

  /// The weapon shop list, rebuilt after a reward (its `UpdateGUIShop`).
  platform::Ref<platform::Component> gUIShopItemLoader;
  /// The first-aid kit's shortcut button.
  platform::Ref<GUIShortcut> gUIShortcut;
  int MOENEY = 0;  // not used

  void OnCreate() override;
  void OnDestroy() override;

  /// Requests the rewarded video.
  void AddMoney();
  /// The reward: +2000 money, stored at once, and the shop list rebuilt.
  void ADDMoney();
  void WatchVideoADDMoney() {}
  /// One more first-aid kit on the kit button's entry, stored.
  void AddMedicItem();

  static void Reflect(platform::Reflector<Test>& r);

 private:
  platform::HostBridge::ReceiverId receiver_ = 0;
};

}  // namespace game
