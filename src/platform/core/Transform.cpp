/*
 * Keeps each transform's local pose as the source of truth and derives world values from it on
 * demand. Setters write local values and call `MarkDirty`, which flags the subtree; readers call
 * `UpdateCache`, which refreshes the ancestors first. World-space setters convert to the parent's
 * space and end in the local setters. Between calls a clean transform does not sit below a dirty
 * one, which is what lets `UpdateCache` stop at the first clean one.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

// A child that is already dirty and whose version has not been read since is skipped, so moving a
// parent many times between reads does not walk the subtree each time. `dirty_` alone is not
// enough: a version that was read must change again.
void Transform::MarkDirty() {
  ++version_;
  dirty_ = true;
  versionRead_ = false;
  for (Transform* child : children_)
    if (!child->dirty_ || child->versionRead_) child->MarkDirty();
}

void Transform::UpdateCache() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->UpdateCache();
    localToWorld_ = parent_->localToWorld_ * Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    worldPosition_ = {localToWorld_.m[3][0], localToWorld_.m[3][1], localToWorld_.m[3][2]};
  } else {
    worldPosition_ = localPosition_;
    localToWorld_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  }
  rotationStale_ = true;
  dirty_ = false;
}

// The world rotation waits until asked for (bounds and positions need only the
// matrix); it comes from the same values, so it is the same whenever asked.
const Quaternion& Transform::WorldRotation() const {
  UpdateCache();
  if (rotationStale_) {
    worldRotation_ = parent_ ? (parent_->WorldRotation() * localRotation_).Normalized() : localRotation_.Normalized();
    rotationStale_ = false;
  }
  return worldRotation_;
}

void Transform::SetLocalPosition(Vector3 position) {
  // A NaN or infinity would spread into the matrices of the descendants, so the old position
  // stays.
  if (!position.IsFinite()) {
    if (Log::Once("transform-nan")) Log::Warn("refused a non-finite position for ", gameObject_->name());
    return;
  }
  localPosition_ = position;
  MarkDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
  localRotation_ = rotation.Normalized();
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
  if (!scale.IsFinite()) return;
  localScale_ = scale;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
  if (!position.IsFinite()) {
    SetLocalRotation(rotation);
    SetLocalPosition(position);  // refused with its log line
    return;
  }
  const Quaternion normalized = rotation.Normalized();
  const Quaternion& held = localRotation_;
  // An unchanged pose leaves the version and the caches alone. The comparison uses the normalised
  // rotation because that is the form stored.
  if (position.x == localPosition_.x && position.y == localPosition_.y && position.z == localPosition_.z &&
      normalized.x == held.x && normalized.y == held.y && normalized.z == held.z && normalized.w == held.w)
    return;
  localPosition_ = position;
  localRotation_ = normalized;
  MarkDirty();
}

// Writes the poses first and marks afterwards, so a subtree is not walked again for each changed
// ancestor. Entries need a non-null `transform`, and `poseChanged_` must be false on entry. If a
// transform is listed twice, the later entry overwrites the earlier one and it still enters
// `changed` once.
void Transform::SetLocalPoses(const std::vector<LocalPose>& poses) {
  std::vector<Transform*> changed;
  changed.reserve(poses.size());
  for (const LocalPose& pose : poses) {
    Transform& t = *pose.transform;
    if (!pose.position.IsFinite()) {
      t.SetLocalPositionAndRotation(pose.position, pose.rotation);
      continue;
    }
    const Quaternion normalized = pose.rotation.Normalized();
    const Vector3& p = t.localPosition_;
    const Quaternion& q = t.localRotation_;
    if (pose.position.x == p.x && pose.position.y == p.y && pose.position.z == p.z && normalized.x == q.x &&
        normalized.y == q.y && normalized.z == q.z && normalized.w == q.w)
      continue;
    t.localPosition_ = pose.position;
    t.localRotation_ = normalized;
    if (!t.poseChanged_) {
      t.poseChanged_ = true;
      changed.push_back(&t);
    }
  }
  // A subtree under another changed one is marked with it.
  for (Transform* t : changed) {
    // Looks through unchanged ancestors too: with B under X under A, and only A and B changed, B
    // finds A's flag and is left to A's `MarkDirty`.
    bool covered = false;
    for (const Transform* up = t->parent_; up && !covered; up = up->parent_) covered = up->poseChanged_;
    if (!covered) t->MarkDirty();
  }
  for (Transform* t : changed) t->poseChanged_ = false;
}

Vector3 Transform::position() const {
  UpdateCache();
  return worldPosition_;
}

Quaternion Transform::rotation() const { return WorldRotation(); }

Vector3 Transform::lossyScale() const {
  // Multiplies scales axis by axis up the chain and ignores rotations between levels: 2 under a
  // parent of 3 gives 6.
  Vector3 scale = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) scale = Vector3::Scale(scale, t->localScale_);
  return scale;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateCache();
  return localToWorld_;
}

void Transform::SetPosition(Vector3 position) {
  if (!position.IsFinite()) {
    if (Log::Once("transform-nan")) Log::Warn("refused a non-finite position for ", gameObject_->name());
    return;
  }
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
  // From world = parent * local follows local = inverse(parent) * world.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

void Transform::SetForward(Vector3 direction) {
  // The limit is on the squared length, so a vector shorter than 1e-6 counts as having no
  // direction and the rotation stays.
  if (direction.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

void Transform::Translate(Vector3 offset, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion delta = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * delta);
  else SetRotation(delta * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion delta = Quaternion::AngleAxis(degrees, axis);
  // Example: point (1,0,0), position (3,0,0) and 180 degrees about Y turn the offset (2,0,0) into
  // (-2,0,0), so the new position is (-1,0,0).
  SetPosition(point + delta * (position() - point));
  SetRotation(delta * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 direction = worldPoint - position();
  if (direction.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Walks up from the new parent. Meeting this transform there, or being handed itself, would
  // close a loop that the upward walks elsewhere never leave.
  for (Transform* t = parent; t; t = t->parent_)
    if (t == this) {
      Log::Warn("refused to parent ", gameObject_->name(), " under its own descendant");
      return;
    }
  // World values must be read before `Reparent`, while `parent_` is still the old parent; after
  // it, `parent_` is the new one.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();
  gameObject_->world().Reparent(*gameObject_, parent ? &parent->gameObject() : nullptr);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPosition);
      localRotation_ = (Quaternion::Inverse(parent_->rotation()) * worldRotation).Normalized();
      Vector3 parentScale = parent_->lossyScale();
      // World scale 6 under a parent scale of 2 gives 3. A parent axis of 0 gives 0 instead of
      // dividing by zero.
      localScale_ = {parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                     parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                     parentScale.z != 0 ? worldScale.z / parentScale.z : 0};
    } else {
      localPosition_ = worldPosition;
      localRotation_ = worldRotation;
      localScale_ = worldScale;
    }
  }
  // Needed in both cases: even with unchanged local values, the new parent changes the world pose.
  MarkDirty();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* siblings = nullptr;
  if (parent_) {
    siblings = &parent_->children_;
  } else {
    int index = 0;
    for (GameObject* root : gameObject_->world().roots()) {
      if (root == gameObject_) return index;
      ++index;
    }
    return 0;
  }
  for (size_t i = 0; i < siblings->size(); ++i)
    if ((*siblings)[i] == this) return static_cast<int>(i);
  return 0;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  // For "Body/Arm" the head is "Body" and the rest goes to the matching child. If one `Body` has
  // no `Arm`, the loop tries the next child of that name. Marked objects are skipped at each
  // level.
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    const GameObject& object = child->gameObject();
    if (object.IsMarked() || object.name() != head) continue;
    if (slash == std::string_view::npos) return child;
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Transform::Reflect(Reflector<Transform>& r) {
  r.Property("position", &Transform::position, &Transform::SetPosition)
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("rotation", &Transform::rotation, &Transform::SetRotation)
      .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property("forward", &Transform::forward)
      .Property("childCount", &Transform::childCount);
}

}  // namespace platform
