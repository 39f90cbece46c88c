#pragma once
// Steps every enabled ParticleSystem of a world once per physics step (frame
// phase 3, after the physics simulation when added after the physics system).
// Add it once: world.AddSystem(std::make_unique<EffectsSystem>(world)).

#include "platform/core/World.h"
#include "platform/effects/ParticleCollisionQuery.h"

namespace platform {

class EffectsSystem final : public EngineSystem {
 public:
  explicit EffectsSystem(World& world) : world_(world) {}

  /// The world's collider query for particle collisions (the physics facility's
  /// sphere cast). Without one, particles pass through everything.
  void SetCollisionQuery(ParticleCollisionQuery query) { query_ = std::move(query); }

  void OnPhysicsStep(float stepSeconds) override;

 private:
  World& world_;
  ParticleCollisionQuery query_;
};

}  // namespace platform
