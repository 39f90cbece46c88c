#pragma once
// Drives every Animator of a world at frame phase 6 (after navigation and the
// sequences, before OnLateUpdate). Add it once: world.AddSystem(std::make_unique<AnimationSystem>(world)).

#include "platform/core/World.h"

namespace platform {

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  /// Advances the enabled Animators of active objects, in scene order.
  void OnAnimation() override;

 private:
  World& world_;
};

}  // namespace platform
