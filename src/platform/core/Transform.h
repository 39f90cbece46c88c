#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Local values are stored; world values are derived and cached until a local
// value of the object or of an ancestor changes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vector3 position);
  void SetLocalRotation(Quaternion rotation);
  void SetLocalScale(Vector3 scale);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  /// Both local values at once: the subtree is marked moved once, and not at all
  /// when the values are exactly those already held (animation poses every bone each frame).
  void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);
  /// One transform's new local values in a pose of several (SetLocalPoses).
  struct LocalPose {
    Transform* transform;
    Vector3 position;
    Quaternion rotation;
  };
  /// Sets several transforms' local values as SetLocalPositionAndRotation one by one
  /// would, but marks each moved subtree once (a skeleton's bones sit inside each other).
  static void SetLocalPoses(const std::vector<LocalPose>& poses);

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  /// World scale, ignoring rotation between levels.
  Vector3 lossyScale() const;
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  /// Turns the object so that its forward is `direction` (no-op for zero).
  void SetForward(Vector3 direction);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint3x4(world); }
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

  enum class Space { Self, World };
  void Translate(Vector3 offset, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());

  Transform* parent() const { return parent_; }
  Transform& root();
  /// Moves the object under `parent` (null: to the scene's roots). With
  /// `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// The child at `index`, or null when out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;
  /// A descendant by name or path ("Arm/Hand"), inactive ones included; null if none.
  Transform* Find(std::string_view path) const;

  /// Changes each time the world placement of this object changes (physics and
  /// rendering use it to notice teleports).
  uint64_t version() const {
    NoteVersionRead();
    return version_;
  }

  static void Reflect(Reflector<Transform>& r);
  static constexpr const char* StaticTypeName() { return "Transform"; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void UpdateCache() const;
  const Quaternion& WorldRotation() const;
  void NoteVersionRead() const {
    for (const Transform* t = this; t && !t->versionRead_; t = t->parent_) t->versionRead_ = true;
  }

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();

  mutable bool dirty_ = true;
  bool poseChanged_ = false;  // set only inside SetLocalPoses
  mutable Matrix4x4 localToWorld_;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable bool rotationStale_ = true;  // worldRotation_ not yet worked out since the cache was refreshed
  uint64_t version_ = 1;
  // Set when this version or one below was read since marking last reached this
  // transform; set on every ancestor of a set one. A dirty subtree whose versions
  // nobody read since is not walked again: its caches are stale already and its
  // versions moved since anyone last looked.
  mutable bool versionRead_ = false;
};

}  // namespace platform
