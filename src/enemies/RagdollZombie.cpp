/*
 * Swaps a zombie between an animation-driven and a physics-driven body by flipping one set of
 * cached component references, and pushes the spine body for the death throw. InitializeBones has
 * to run first: the switches and both forces work through what it stored and pass over empty
 * references without a word. RagdollEnable belongs before RagdollForce, because a kinematic spine
 * body does not react to forces.
 */
#include "enemies/RagdollZombie.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::GameObject;

// The starting object is matched without an activity test, but an inactive child is skipped
// together with its whole subtree. Null means no match.
GameObject* RagdollZombie::GetChildObject(GameObject& fromObject, std::string_view withName) {
  if (fromObject.name() == withName) return &fromObject;
  for (platform::Transform* child : fromObject.transform().children()) {
    GameObject& object = child->gameObject();
    if (!object.activeSelf()) continue;
    if (GameObject* found = GetChildObject(object, withName)) return found;
  }
  return nullptr;
}

// Both lists are emptied first because a reused zombie runs this again and would otherwise hold
// its bones twice.
void RagdollZombie::InitializeBones() {
  bonesRB.clear();
  bonesColliders.clear();
  for (platform::Rigidbody* body : gameObject().GetComponentsInChildren<platform::Rigidbody>(true))
    if (body->gameObject().activeSelf()) bonesRB.emplace_back(body);
  for (platform::BoxCollider* box : gameObject().GetComponentsInChildren<platform::BoxCollider>(true))
    if (box->gameObject().activeSelf()) bonesColliders.emplace_back(box);
  capsuleCollider = GetComponent<platform::CapsuleCollider>();
  rootRB = GetComponent<platform::Rigidbody>();
  _anim = GetComponent<platform::Animator>();
  _agent = GetComponent<platform::NavMeshAgent>();
  GameObject* head = GetChildObject(gameObject(), "Head");
  headCollider = head ? head->GetComponent<platform::CapsuleCollider>() : nullptr;
  GameObject* spine = GetChildObject(gameObject(), "Spine_jnt");
  spineRB = spine ? spine->GetComponent<platform::Rigidbody>() : nullptr;
  // Keyed by object name, so zombies sharing a name warn once between them.
  if ((!headCollider || !spineRB) && platform::Log::Once("RagdollZombie.bones." + gameObject().name()))
    platform::Log::Warn("RagdollZombie: ", gameObject().name(), " lacks \"Head\" or \"Spine_jnt\"");
}

platform::Rigidbody* RagdollZombie::spineBody() const { return spineRB.Get(); }

void RagdollZombie::SetKinematicBones(bool active) {
  for (const auto& body : bonesRB)
    if (body) body->isKinematic = active;
}

void RagdollZombie::SetColliderBones(bool active) {
  for (const auto& collider : bonesColliders)
    if (collider) collider->SetEnabled(active);
}

void RagdollZombie::RagdollEnable() {
  if (isRagdolled_) return;
  isRagdolled_ = true;
  SetKinematicBones(false);
  SetColliderBones(true);
  if (capsuleCollider) capsuleCollider->SetEnabled(false);
  if (headCollider) headCollider->SetEnabled(false);
  // The root's own body is also in bonesRB and was just released by SetKinematicBones(false), so
  // it has to be pinned again after that call.
  if (rootRB) rootRB->isKinematic = true;
  if (_agent) _agent->SetEnabled(false);
  if (_anim) _anim->SetEnabled(false);
}

// Unlike RagdollEnable this has no early return: StartRoutine calls it on zombies that were never
// ragdolled, and their limbs must still be put into the animated form.
void RagdollZombie::RagdollDisable() {
  isRagdolled_ = false;
  SetKinematicBones(true);
  SetColliderBones(false);
  if (capsuleCollider) capsuleCollider->SetEnabled(true);
  if (headCollider) headCollider->SetEnabled(true);
  if (rootRB) rootRB->isKinematic = true;
  if (_agent) _agent->SetEnabled(true);
  if (_anim) _anim->SetEnabled(true);
}

// Force mode is scaled by the length of the physics step: at a step of 0.02 s, a force of 500 on a
// mass of 10 adds 1 unit per second.
void RagdollZombie::RagdollForce(platform::Vector3 explosionForce) {
  if (spineRB) spineRB->AddForce(explosionForce, platform::ForceMode::Force);
  if (capsuleCollider) capsuleCollider->SetEnabled(false);
}

void RagdollZombie::RagdollForce(float explosionForce, platform::Vector3 explosionPosition, float explosionRadius,
                                 float upwardsModifier) {
  if (spineRB)
    spineRB->AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardsModifier,
                               platform::ForceMode::Force);
  if (capsuleCollider) capsuleCollider->SetEnabled(false);
}

void RagdollZombie::Reflect(platform::Reflector<RagdollZombie>& r) {
  r.Property("isRagdolled", &RagdollZombie::isRagdolled)
      .Op("InitializeBones", &RagdollZombie::InitializeBones)
      .Op("RagdollEnable", &RagdollZombie::RagdollEnable)
      .Op("RagdollDisable", &RagdollZombie::RagdollDisable);
}

}  // namespace game
