#pragma once
// Requests the "Show30s" placement after every 30 seconds of unpaused time
// that its object spends active.

#include "platform/core/Component.h"

namespace game {

class Add30AD : public platform::Component {
  SKORRIN_COMPONENT(Add30AD)
 public:
  static constexpr float Interval = 30;
  /// Seconds of game time since the last request.
  float addAD = 0;

  void OnUpdate() override;
  static void Reflect(platform::Reflector<Add30AD>& r);
};

}  // namespace game
