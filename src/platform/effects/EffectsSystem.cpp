#include "platform/effects/EffectsSystem.h"

#include <vector>

#include "platform/effects/ParticleSystem.h"

namespace platform {

void EffectsSystem::OnPhysicsStep(float) {
  // The exact step, not its float rounding, so emission counts stay whole.
  const double stepSeconds = Time::TicksToSeconds(Time::FixedStepTicks);
  // Collision callbacks may deactivate or destroy other systems: hold Refs.
  std::vector<Ref<ParticleSystem>> systems;
  for (ParticleSystem* system : world_.FindObjectsOfType<ParticleSystem>()) systems.emplace_back(system);
  for (const Ref<ParticleSystem>& ref : systems) {
    ParticleSystem* system = ref.Get();
    if (!system || !system->PrepareCall()) continue;
    system->Simulate(stepSeconds, &query_);
  }
}

}  // namespace platform
