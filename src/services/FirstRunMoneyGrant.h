#pragma once
// The first money of an installation: when created, if "PlayerInitialize" is
// still 0 (or absent), stores "PlayerMoney" = 500 and then "PlayerInitialize" = 1.
// The game scene creates it before the gameplay manager, which reads
// "PlayerMoney" at its own creation. Given once per installation.

#include "platform/core/Component.h"

namespace game {

class FirstRunMoneyGrant : public platform::Component {
  SKORRIN_COMPONENT(FirstRunMoneyGrant)
 public:
  static constexpr int FirstRunMoney = 500;

  void OnCreate() override;
  static void Reflect(platform::Reflector<FirstRunMoneyGrant>&) {}
};

}  // namespace game
