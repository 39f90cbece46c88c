#pragma once
// The navigation engine system of a world: builds the mesh, keeps the crowd
// of agents and moves them in the frame's navigation phase. A world gets its
// system the first time one is needed; create it at start-up (Of) so that the
// mesh is built as each scene loads rather than at the first agent's need.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"

namespace platform {

class NavMeshAgent;

/// A fresh build's result, as a bake stores it.
struct NavMeshBake {
  uint64_t key = 0;
  std::vector<unsigned char> bytes;
};

class NavigationSystem final : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  static NavigationSystem& Of(World& world);
  static NavigationSystem* Find(World& world);

  void OnNavigation() override;
  void OnSceneLoaded() override;
  void OnSceneUnloaded() override;

  NavMeshBuildSettings& settings();
  /// Builds the mesh from the scene now and puts every agent back on it.
  bool Build();
  /// Builds the mesh afresh (never from the baked table) and gives its key and tile data.
  bool Bake(NavMeshBake& out);
  /// True when the current mesh was taken from the baked table.
  bool fromBake() const;
  bool HasMesh() const;
  int polygonCount() const;

  /// Moves the crowd by `seconds` (the navigation phase calls it with the frame time).
  void Update(float seconds);

  // Agents, called by NavMeshAgent.
  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, Vector3 target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, Vector3 position);
  float RemainingDistance(const NavMeshAgent& agent);

  bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
  float PathLength(Vector3 from, Vector3 to);
  /// The corners of a walk from `from` to `to` on the ground alone (no link:
  /// a person does not climb through the windows), ending at `to` or at the
  /// nearest point reachable; empty when either end is off the mesh.
  std::vector<Vector3> WalkingRoute(Vector3 from, Vector3 to);

  struct Impl;  // Recast and Detour state; defined with them, never in a header

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
