#pragma once
// Switches a zombie between its animated form (animation and navigation agent
// on, limb bodies kinematic, limb colliders off, the root's capsule on) and its
// ragdoll form (limbs simulated, agent and animation off), and throws a dying
// zombie with the impulse of its last hit.
//
// The limbs are found once by InitializeBones: every rigid body and box
// collider of the object and its active descendants, the capsule of the child
// "Head" and the body of "Spine_jnt". Main thread only.

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;
}  // namespace platform

namespace game {

class RagdollZombie : public platform::Component {
  SKORRIN_COMPONENT(RagdollZombie)
 public:
  void InitializeBones();
  /// The object itself or its first active descendant (depth first) named `withName`.
  static platform::GameObject* GetChildObject(platform::GameObject& fromObject, std::string_view withName);
  void SetKinematicBones(bool active);
  void SetColliderBones(bool active);
  void RagdollEnable();
  void RagdollDisable();
  /// Pushes the spine along `explosionForce` over the next physics step; the capsule goes off.
  void RagdollForce(platform::Vector3 explosionForce);
  /// An explosion push on the spine from `explosionPosition`, falling off within the radius.
  void RagdollForce(float explosionForce, platform::Vector3 explosionPosition, float explosionRadius,
                    float upwardsModifier);

  bool isRagdolled() const { return isRagdolled_; }
  platform::Rigidbody* spineBody() const;

  static void Reflect(platform::Reflector<RagdollZombie>& r);

 private:
  std::vector<platform::Ref<platform::Rigidbody>> bonesRB;
  std::vector<platform::Ref<platform::Collider>> bonesColliders;
  platform::Ref<platform::Collider> capsuleCollider;
  platform::Ref<platform::Collider> headCollider;
  platform::Ref<platform::Rigidbody> rootRB;
  platform::Ref<platform::Rigidbody> spineRB;
  platform::Ref<platform::Animator> _anim;
  platform::Ref<platform::NavMeshAgent> _agent;
  bool isRagdolled_ = false;
};

}  // namespace game
