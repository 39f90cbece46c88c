#include "platform/animation/AnimationSystem.h"

#include <vector>

#include "platform/animation/Animator.h"

namespace platform {

void AnimationSystem::OnAnimation() {
  const Clock& clock = world_.clock();
  const float scaled = static_cast<float>(Time::TicksToSeconds(clock.deltaTicks));
  const float unscaled = static_cast<float>(Time::TicksToSeconds(clock.unscaledDeltaTicks));
  // Clip events may deactivate or destroy other animated objects: hold Refs and
  // re-check each one before it advances.
  std::vector<Ref<Animator>> animators;
  for (Animator* animator : world_.FindObjectsOfType<Animator>()) animators.emplace_back(animator);
  for (const Ref<Animator>& ref : animators) {
    Animator* animator = ref.Get();
    if (!animator || !animator->PrepareCall()) continue;
    animator->Advance(animator->unscaledTime ? unscaled : scaled);
  }
}

}  // namespace platform
